import { formatDay } from '../../shared/dates';
import type { Task } from '../../shared/tasks';
import { dueOn } from './scheduleDays';
import { SchedulePlaceholder, TaskGroup, TaskRows, type RowContext } from './TaskGroup';

/** The tasks due today. */
export function TodayView({ tasks, context }: { tasks: readonly Task[]; context: RowContext }) {
  const due = dueOn(tasks, formatDay(context.today));
  if (due.length === 0) return <SchedulePlaceholder title="今天没有安排" hint="记录案件事件后，到期的期限会出现在这里。" />;
  return (
    <TaskGroup heading={`今天到期 · ${due.length}`}>
      <TaskRows tasks={due} context={context} withContainer />
    </TaskGroup>
  );
}
