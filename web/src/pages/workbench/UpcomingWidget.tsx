import { CalendarClock, CalendarCheck } from 'lucide-react';
import { dueBadge, dueLabel, SHOWN_TODAY, type TaskSets } from '../../features/workbench/workbenchModel';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import type { Task } from '../../shared/tasks';
import { useRowStyles } from './rowStyles';
import { WidgetFrame, WidgetState } from './WidgetFrame';

export interface UpcomingWidgetProps {
  sets: TaskSets;
  today: Date;
  loading: boolean;
  titleOf: (task: Task) => string;
  onTask: (task: Task) => void;
  onSchedule: () => void;
  onCases: () => void;
}

/** 接下来: today's tasks and those of the coming week. */
export function UpcomingWidget({ sets, today, loading, titleOf, onTask, onSchedule, onCases }: UpcomingWidgetProps) {
  const styles = useRowStyles();
  const todays = sets.today.slice(0, SHOWN_TODAY);
  const row = (task: Task) => {
    const badge = dueBadge(task, today);
    return (
      <button key={task.id} type="button" className={`${styles.row} ${styles.clickable}`} onClick={() => onTask(task)}>
        <span className={styles.icon}>
          <CalendarClock size={16} />
        </span>
        <span className={styles.text}>
          <span className={styles.title}>{task.title}</span>
          <span className={styles.sub}>{`${titleOf(task)} · ${dueLabel(task, today)}`}</span>
        </span>
        <StatusBadge variant={badge.variant}>{badge.label}</StatusBadge>
      </button>
    );
  };
  const empty = sets.today.length === 0 && sets.upcoming.length === 0;
  return (
    <WidgetFrame title="接下来" span={8} count={sets.today.length + sets.upcoming.length} action={{ label: '全部日程', onClick: onSchedule }}>
      {empty ? (
        loading ? (
          <WidgetState icon={<CalendarCheck size={16} />} text="正在加载…" />
        ) : (
          <WidgetState
            icon={<CalendarCheck size={16} />}
            text="今天和未来一周没有到期的期限。在案件时间线记录事件后，期限会自动推导到这里。"
            action={{ label: '去记录事件', onClick: onCases }}
          />
        )
      ) : (
        <div className={styles.list}>
          <span className={styles.group}>{`今天 · ${sets.today.length}`}</span>
          {todays.map(row)}
          <span className={styles.group}>{`7 天内 · ${sets.upcoming.length}`}</span>
          {sets.upcoming.map(row)}
        </div>
      )}
    </WidgetFrame>
  );
}
