import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { CircleCheck, CircleDashed } from 'lucide-react';
import { recordRowBodyStyle, recordRowStyle } from '../../shared/controls/rowStyles';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel, daysLeftLabel } from '../../shared/dates';
import { isPreservationTask, isRenewalMarked } from '../../shared/preservation';
import { TASK_KIND_LABELS, TASK_STATUS_LABELS, daysUntilDue, statusActions, type Task } from '../../shared/tasks';

const useStyles = makeStyles({
  row: { ...recordRowStyle, minWidth: 0 },
  icon: { flex: '0 0 auto', color: tokens.colorNeutralForeground3 },
  done: { color: tokens.colorPaletteGreenForeground1 },
  body: recordRowBodyStyle,
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  urgent: { color: tokens.colorPaletteDarkOrangeForeground1, fontWeight: tokens.fontWeightSemibold },
  overdue: { color: tokens.colorPaletteRedForeground1, fontWeight: tokens.fontWeightSemibold },
  actions: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, flexWrap: 'wrap', marginLeft: 'auto' },
});

export interface TaskRowHandlers {
  onEdit?: (task: Task) => void;
  onDelete?: (task: Task) => void;
  onMarkSubmitted?: (task: Task) => void;
  onRenew?: (task: Task) => void;
  onExplain?: (task: Task) => void;
  onStatus?: (task: Task, status: string) => void;
}

export interface TaskRowProps extends TaskRowHandlers {
  task: Task;
  reminderText?: string;
  busy?: boolean;
  today?: Date;
}

const URGENT_DAYS = 3;

/** One task of any list: what it is, when it is due and what can be done with it. */
export function TaskRow({ task, reminderText, busy = false, today = new Date(), ...on }: TaskRowProps) {
  const styles = useStyles();
  const title = task.title ?? '';
  const settled = task.status !== 'pending';
  const days = daysUntilDue(task, today);
  const overdue = !settled && days !== null && days < 0;
  const urgent = !settled && days !== null && days <= URGENT_DAYS;
  const manual = task.origin === 'manual';
  const pendingPreservation = !settled && isPreservationTask(task);
  const kind = TASK_KIND_LABELS[task.kind ?? ''] ?? task.kind ?? '';

  return (
    <div className={mergeClasses('ledger-row', styles.row)}>
      {task.status === 'done' ? (
        <CircleCheck size={16} className={mergeClasses(styles.icon, styles.done)} aria-hidden />
      ) : (
        <CircleDashed size={16} className={styles.icon} aria-hidden />
      )}
      <div className={styles.body}>
        <Text weight="semibold" className={styles.title} title={title}>
          {title}
        </Text>
        <Text className={styles.meta}>
          {task.dueAt ? dayLabel(task.dueAt) : '日期待定'}
          {!settled && (
            <>
              {' · '}
              <span className={mergeClasses(urgent && styles.urgent, overdue && styles.overdue)} data-tone={overdue ? 'overdue' : urgent ? 'urgent' : undefined}>
                {daysLeftLabel(days)}
              </span>
            </>
          )}
          {' · '}
          {TASK_STATUS_LABELS[task.status ?? ''] ?? task.status}
          {task.suspended && ' · 已中止'}
        </Text>
        {reminderText && <Text className={styles.meta}>{reminderText}</Text>}
      </div>
      <StatusBadge variant={task.kind === 'deadline' ? 'warn' : 'ghost'}>{manual ? `手动 · ${kind}` : kind}</StatusBadge>
      <div className={styles.actions}>
        {manual && on.onEdit && (
          <Button size="small" appearance="subtle" disabled={busy} aria-label={`编辑 ${title}`} onClick={() => on.onEdit?.(task)}>
            编辑
          </Button>
        )}
        {manual && on.onDelete && (
          <Button size="small" appearance="subtle" disabled={busy} aria-label={`删除 ${title}`} onClick={() => on.onDelete?.(task)}>
            删除
          </Button>
        )}
        {pendingPreservation && on.onMarkSubmitted && !isRenewalMarked(task) && (
          <Button size="small" disabled={busy} onClick={() => on.onMarkSubmitted?.(task)}>
            已提交续行申请
          </Button>
        )}
        {pendingPreservation && on.onRenew && (
          <Button size="small" disabled={busy} onClick={() => on.onRenew?.(task)}>
            确认已续行
          </Button>
        )}
        {task.matterId && on.onExplain && (
          <Button size="small" disabled={busy} onClick={() => on.onExplain?.(task)}>
            解释
          </Button>
        )}
        {on.onStatus &&
          statusActions(task).map((action) => (
            <Button
              key={action.status}
              size="small"
              appearance={action.label === '办理' ? 'primary' : 'secondary'}
              disabled={busy}
              aria-label={`${action.label} ${title}`}
              onClick={() => on.onStatus?.(task, action.status)}
            >
              {action.label}
            </Button>
          ))}
      </div>
    </div>
  );
}
