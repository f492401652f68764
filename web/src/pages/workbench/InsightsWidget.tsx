import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { AlertCircle, BarChart3 } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { money } from '../../features/workbench/workbenchModel';
import { durationLabel } from '../../shared/durations';
import type { WidgetLoad } from './useWidgetLoad';
import { WidgetFrame, WidgetState } from './WidgetFrame';

const useStyles = makeStyles({
  rows: { display: 'flex', flexDirection: 'column' },
  row: { display: 'flex', justifyContent: 'space-between', gap: tokens.spacingHorizontalM, padding: '5px 0', borderBottom: `1px solid ${tokens.colorNeutralStroke3}` },
  label: { color: tokens.colorNeutralForeground3 },
  value: { fontVariantNumeric: 'tabular-nums' },
});

const num = (group: unknown, key: string): number => {
  const value = (group as ApiRecord | undefined)?.[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
};

/** The rows of 近 30 天 from the insights overview. */
export function insightRows(insights: ApiRecord): Array<[string, string]> {
  return [
    ['案件', `${num(insights.matters, 'total')} 件`],
    ['任务', `${num(insights.tasks, 'done')} 已办 · ${num(insights.tasks, 'overdue')} 逾期`],
    ['工作时长', durationLabel(num(insights.records, 'minutes'))],
    ['收费 / 支出', `${money(num(insights.records, 'fees'))} / ${money(num(insights.records, 'expenses'))}`],
    ['文书', `${num(insights.documents, 'created')} 起草 · ${num(insights.documents, 'issued')} 出具`],
  ];
}

/** 近 30 天. */
export function InsightsWidget({ load }: { load: WidgetLoad<ApiRecord> }) {
  const styles = useStyles();
  let body;
  if (load.error) body = <WidgetState icon={<AlertCircle size={16} />} text={load.error} action={{ label: '重试', onClick: load.retry }} />;
  else if (load.data === null) body = <WidgetState icon={<BarChart3 size={16} />} text="正在统计…" />;
  else
    body = (
      <div className={styles.rows}>
        {insightRows(load.data).map(([label, value]) => (
          <div key={label} className={styles.row}>
            <Text className={styles.label}>{label}</Text>
            <Text className={styles.value}>{value}</Text>
          </div>
        ))}
      </div>
    );
  return (
    <WidgetFrame title="近 30 天" span={4}>
      {body}
    </WidgetFrame>
  );
}
