import { Button, Text, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { Check, CircleCheck, Circle } from 'lucide-react';
import { recordRowStyle } from '../../shared/controls/rowStyles';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dayLabel } from '../../shared/dates';
import { TASK_KIND_LABELS, TASK_STATUS_LABELS, isOverdue, statusActions, type Task } from '../../shared/tasks';

const useStyles = makeStyles({
  row: {
    ...recordRowStyle,
    borderRadius: tokens.borderRadiusMedium,
    minWidth: 0,
    transitionProperty: 'background-color',
    transitionDuration: tokens.durationNormal,
  },
  focused: { backgroundColor: tokens.colorBrandBackground2, outline: `2px solid ${tokens.colorBrandStroke1}`, outlineOffset: '-2px' },
  busy: { opacity: 0.6 },
  check: { flex: '0 0 auto' },
  staticCheck: { flex: '0 0 auto', display: 'inline-flex', padding: '0 6px', color: tokens.colorNeutralForeground3 },
  done: { color: tokens.colorPaletteGreenForeground1 },
  body: { display: 'flex', flexDirection: 'column', gap: '2px', flex: '1 1 220px', minWidth: 0 },
  titleLine: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, minWidth: 0 },
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap', minWidth: 0 },
  settledTitle: { color: tokens.colorNeutralForeground3, textDecorationLine: 'line-through' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  overdue: { color: tokens.colorPaletteRedForeground1, fontWeight: tokens.fontWeightSemibold },
  chip: { maxWidth: '220px', minWidth: 0 },
  chipText: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  workspace: {
    maxWidth: '220px',
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    whiteSpace: 'nowrap',
    color: tokens.colorNeutralForeground2,
    fontSize: tokens.fontSizeBase200,
  },
  actions: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalXS, flexWrap: 'wrap', marginLeft: 'auto' },
  inert: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface ScheduleRowProps {
  task: Task;
  busy: boolean;
  focused: boolean;
  /** Range views show the task's case or workspace beside it; lists show it above their groups. */
  container?: { kind: 'matter'; title: string; onOpen: () => void } | { kind: 'workspace'; title: string } | null;
  onSettle: (task: Task, status: string) => void;
  onExplain: (task: Task) => void;
  today?: Date;
}

/** One task of the schedule: check, title and due day, its case, and what can be done with it. */
export function ScheduleRow({ task, busy, focused, container = null, onSettle, onExplain, today = new Date() }: ScheduleRowProps) {
  const styles = useStyles();
  const title = task.title ?? '';
  const settled = task.status !== 'pending';
  const operable = Boolean(task.matterId || task.workspaceId);
  const overdue = isOverdue(task, today);
  const kind = TASK_KIND_LABELS[task.kind ?? ''] ?? task.kind ?? '';

  return (
    <div
      className={mergeClasses('schedule-row', styles.row, focused && styles.focused, busy && styles.busy)}
      data-task-id={task.id}
      data-busy={busy ? 'true' : undefined}
      data-settled={settled ? 'true' : undefined}
      data-focused={focused ? 'true' : undefined}
    >
      {task.status === 'pending' && operable ? (
        <Tooltip content="标记办理" relationship="description">
          <Button
            className={styles.check}
            size="small"
            appearance="subtle"
            shape="circular"
            icon={<Circle size={16} />}
            aria-label={`标记办理「${title}」`}
            disabled={busy}
            onClick={() => onSettle(task, 'done')}
          />
        </Tooltip>
      ) : (
        <span className={mergeClasses(styles.staticCheck, task.status === 'done' && styles.done)} data-done={task.status === 'done' ? 'true' : undefined} aria-hidden>
          {task.status === 'done' ? <CircleCheck size={16} /> : <Circle size={16} />}
        </span>
      )}
      <div className={styles.body}>
        <div className={styles.titleLine}>
          <Text weight="semibold" className={mergeClasses(styles.title, settled && styles.settledTitle)} title={title}>
            {title}
          </Text>
          <StatusBadge variant={task.kind === 'deadline' ? 'warn' : 'ghost'}>{kind}</StatusBadge>
          {task.suspended && <StatusBadge variant="bad">已中止</StatusBadge>}
        </div>
        <Text className={styles.meta}>
          <span className={mergeClasses(overdue && styles.overdue)} data-overdue={overdue ? 'true' : undefined}>
            {task.dueAt ? dayLabel(task.dueAt) : '无期限'}
          </span>
          {' · '}
          {TASK_STATUS_LABELS[task.status ?? ''] ?? task.status}
        </Text>
      </div>
      {container?.kind === 'matter' && (
        <Tooltip content="打开案件" relationship="description">
          <Button className={styles.chip} size="small" appearance="outline" onClick={container.onOpen}>
            <span className={styles.chipText}>{container.title}</span>
          </Button>
        </Tooltip>
      )}
      {container?.kind === 'workspace' && (
        <Tooltip content="工作区任务" relationship="description">
          <Text className={styles.workspace} tabIndex={0}>
            {container.title}
          </Text>
        </Tooltip>
      )}
      <div className={styles.actions}>
        <Tooltip content="解释这条期限怎么来的" relationship="description">
          <Button size="small" appearance="subtle" aria-label={`解释「${title}」`} onClick={() => onExplain(task)}>
            解释
          </Button>
        </Tooltip>
        {operable ? (
          statusActions(task).map((action) => (
            <Button
              key={action.status}
              size="small"
              appearance={action.label === '办理' ? 'primary' : 'subtle'}
              icon={action.label === '办理' ? <Check size={14} /> : undefined}
              disabled={busy}
              aria-label={`${action.label}「${title}」`}
              onClick={() => onSettle(task, action.status)}
            >
              {action.label}
            </Button>
          ))
        ) : (
          <Tooltip content="任务未挂在案件或工作区下，无法在此操作" relationship="description">
            <Text className={styles.inert} tabIndex={0}>
              不可操作
            </Text>
          </Tooltip>
        )}
      </div>
    </div>
  );
}
