import { Button, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { recordRowBodyStyle, recordRowStyle } from '../../shared/controls/rowStyles';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import { useStore } from '../../shared/store';
import { durationLabel } from '../../shared/durations';
import { moneyLabel, recordValueLabel, workRecordKindLabel, type WorkRecord } from './workRecords';
import type { WorkRecordsStore } from './workRecordsStore';

const useStyles = makeStyles({
  strip: {
    display: 'grid',
    gridTemplateColumns: 'repeat(auto-fit, minmax(120px, 1fr))',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} 0`,
  },
  figure: {
    display: 'flex',
    flexDirection: 'column',
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
  },
  figureLabel: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  list: { display: 'flex', flexDirection: 'column' },
  row: recordRowStyle,
  body: recordRowBodyStyle,
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  actions: { display: 'flex', gap: tokens.spacingHorizontalXS, marginLeft: 'auto' },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
  failure: { color: tokens.colorPaletteRedForeground1, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

export interface WorkRecordsSectionProps {
  store: WorkRecordsStore;
  /** Opens the record dialog; registers that take no edits offer no "编辑". */
  onEdit?: (record: WorkRecord) => void;
  /** The rows without their buttons. */
  readOnly?: boolean;
}

/** The summary strip (when the register has one) and the records, newest first. */
export function WorkRecordsSection({ store, onEdit, readOnly = false }: WorkRecordsSectionProps) {
  const styles = useStyles();
  const { records, summary, loadError, busy } = useStore(store.state, (s) => s);

  if (records === null && loadError) return <Text className={styles.failure}>工作记录加载失败：{loadError}</Text>;
  if (records === null) return <Spinner size="tiny" label="加载记录…" labelPosition="after" />;
  const figures = summary && [
    ['工时', durationLabel(summary.minutes)],
    ['可计费', durationLabel(summary.billableMinutes)],
    ['收费', moneyLabel(summary.fees)],
    ['支出', moneyLabel(summary.expenses)],
  ];
  return (
    <>
      {figures && (
        <div className={styles.strip} aria-label="工作记录汇总">
          {figures.map(([label, value]) => (
            <div key={label} className={styles.figure}>
              <Text className={styles.figureLabel}>{label}</Text>
              <Text weight="semibold">{value}</Text>
            </div>
          ))}
        </div>
      )}
      {records.length === 0 ? (
        <Text className={styles.empty}>还没有工作记录。记录工时、收费与支出，便于对账与画像统计。</Text>
      ) : (
        <div role="list" aria-label="工作记录列表" className={styles.list}>
          {records.map((record) => (
            <div key={record.id} role="listitem" className={styles.row}>
              <div className={styles.body}>
                <Text>{record.description}</Text>
                <Text className={styles.meta}>
                  {dayLabel(record.occurredAt.slice(0, 10))} · {recordValueLabel(record)}
                  {record.billable ? '' : ' · 不计费'}
                </Text>
              </div>
              <StatusBadge variant={record.kind === 'expense' ? 'warn' : 'ghost'}>{workRecordKindLabel(record.kind)}</StatusBadge>
              {!readOnly && (
                <div className={styles.actions}>
                  {onEdit && (
                    <Button size="small" appearance="subtle" disabled={busy} onClick={() => onEdit(record)}>
                      编辑
                    </Button>
                  )}
                  <Button size="small" appearance="subtle" disabled={busy} onClick={() => void store.remove(record)}>
                    删除
                  </Button>
                </div>
              )}
            </div>
          ))}
        </div>
      )}
    </>
  );
}
