import { Button, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { daysBetween, formatDay, weekStart } from '../../shared/dates';
import type { Task } from '../../shared/tasks';
import { dayHeading, dueOn, weekDays, weekHeading } from './scheduleDays';
import { SchedulePlaceholder, TaskGroup, TaskRows, type RowContext } from './TaskGroup';

const useStyles = makeStyles({
  view: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  bar: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  title: { flex: '1 1 auto', fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
});

export interface WeekViewProps {
  week: Date;
  tasks: readonly Task[];
  context: RowContext;
  onShift: (weeks: number) => void;
}

/** Monday to Sunday of one week, a group for each day that has tasks. */
export function WeekView({ week, tasks, context, onShift }: WeekViewProps) {
  const styles = useStyles();
  const { today } = context;
  const current = daysBetween(week, weekStart(today)) === 0;
  const days = weekDays(week)
    .map((day) => ({ day, tasks: dueOn(tasks, formatDay(day)) }))
    .filter((entry) => entry.tasks.length > 0);

  return (
    <div className={styles.view}>
      <div className={styles.bar}>
        <Text className={styles.title}>{weekHeading(week, today)}</Text>
        <Tooltip content="上一周" relationship="label">
          <Button size="small" appearance="subtle" icon={<ChevronLeft size={16} />} onClick={() => onShift(-1)} />
        </Tooltip>
        <Button size="small" disabled={current} onClick={() => onShift(0)}>
          回本周
        </Button>
        <Tooltip content="下一周" relationship="label">
          <Button size="small" appearance="subtle" icon={<ChevronRight size={16} />} onClick={() => onShift(1)} />
        </Tooltip>
      </div>
      {days.length === 0 ? (
        <SchedulePlaceholder title={current ? '本周没有安排' : '这一周没有安排'} hint="切到「清单」查看更远的期限。" />
      ) : (
        days.map(({ day, tasks: due }) => (
          <TaskGroup key={formatDay(day)} heading={dayHeading(day, today, due.length, true)} overdue={daysBetween(day, today) < 0}>
            <TaskRows tasks={due} context={context} withContainer />
          </TaskGroup>
        ))
      )}
    </div>
  );
}
