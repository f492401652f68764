import { AlertCircle, Clock, Receipt, Wallet } from 'lucide-react';
import type { ApiRecord } from '@vemo/norvane-api';
import { money } from '../../features/workbench/workbenchModel';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import { durationLabel } from '../../shared/durations';
import { useRowStyles } from './rowStyles';
import type { WidgetLoad } from './useWidgetLoad';
import { WidgetFrame, WidgetState } from './WidgetFrame';

const KIND_LABELS: Readonly<Record<string, string>> = { work_log: '工作日志', fee: '收费', expense: '支出' };
const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** What a record is worth: the time of a work log, the money of the others; nothing when missing. */
export function recordValue(record: ApiRecord): string {
  if (record.kind === 'work_log') return typeof record.minutes === 'number' ? durationLabel(record.minutes) : '';
  return typeof record.amount === 'number' ? money(record.amount) : '';
}

function KindIcon({ kind }: { kind: string }) {
  if (kind === 'fee') return <Wallet size={16} />;
  if (kind === 'expense') return <Receipt size={16} />;
  return <Clock size={16} />;
}

export interface RecentRecordsWidgetProps {
  load: WidgetLoad<ApiRecord[]>;
  caseTitle: (matterId: string) => string | null;
  onOpenCase: (matterId: string) => void;
}

/** 最近工作记录 across cases and workspaces. */
export function RecentRecordsWidget({ load, caseTitle, onOpenCase }: RecentRecordsWidgetProps) {
  const styles = useRowStyles();
  const records = load.data ?? [];
  let body;
  if (load.error) body = <WidgetState icon={<AlertCircle size={16} />} text={load.error} action={{ label: '重试', onClick: load.retry }} />;
  else if (load.data === null) body = <WidgetState icon={<Clock size={16} />} text="正在加载…" />;
  else if (records.length === 0)
    body = <WidgetState icon={<Clock size={16} />} text="还没有工作记录。在案件或工作区的「记录」里登记工时、收费与支出，这里会汇总最近几条。" />;
  else
    body = (
      <div className={styles.list}>
        {records.map((record) => {
          const isCase = record.containerType === 'matter';
          const containerId = text(record.containerId);
          const where = isCase ? (caseTitle(containerId) ?? '案件') : '工作区';
          const kind = text(record.kind);
          const content = (
            <>
              <span className={styles.icon}>
                <KindIcon kind={kind} />
              </span>
              <span className={styles.text}>
                <span className={styles.title}>{text(record.description)}</span>
                <span className={styles.sub}>{`${where} · ${dayLabel(text(record.occurredAt))}`}</span>
              </span>
              <span className={styles.value}>{recordValue(record)}</span>
              <StatusBadge variant={kind === 'fee' ? 'good' : 'default'}>{KIND_LABELS[kind] ?? kind}</StatusBadge>
            </>
          );
          return isCase ? (
            <button key={text(record.id)} type="button" className={`${styles.row} ${styles.clickable}`} onClick={() => onOpenCase(containerId)}>
              {content}
            </button>
          ) : (
            <div key={text(record.id)} className={styles.row}>
              {content}
            </div>
          );
        })}
      </div>
    );
  return (
    <WidgetFrame title="最近工作记录" span={12} count={records.length} action={{ label: '刷新', onClick: load.retry }}>
      {body}
    </WidgetFrame>
  );
}
