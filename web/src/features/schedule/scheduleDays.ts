import { addDays, addMonths, daysBetween, formatDay, monthDay, monthStart, parseDay, weekdayLabel } from '../../shared/dates';
import { sortByDue, type Task } from '../../shared/tasks';

// The schedule's days, ranges and groups: pure functions over local calendar days.

export type ScheduleView = 'today' | 'week' | 'month' | 'lists';
export type RangeView = Exclude<ScheduleView, 'lists'>;

export const SCHEDULE_VIEWS: ReadonlyArray<{ key: ScheduleView; label: string }> = [
  { key: 'today', label: '今天' },
  { key: 'week', label: '本周' },
  { key: 'month', label: '本月' },
  { key: 'lists', label: '清单' },
];

export interface DayRange {
  from: string;
  to: string;
}

/** The days a range view loads: today alone, the week from its Monday, or the anchor's whole month. */
export function rangeOf(view: RangeView, today: Date, week: Date, anchor: Date): DayRange {
  switch (view) {
    case 'today':
      return { from: formatDay(today), to: formatDay(today) };
    case 'week':
      return { from: formatDay(week), to: formatDay(addDays(week, 6)) };
    case 'month':
      return { from: formatDay(monthStart(anchor)), to: formatDay(addDays(addMonths(anchor, 1), -1)) };
  }
}

/** Due order, then pending tasks before settled ones; otherwise the order is kept. */
export function orderTasks(tasks: readonly Task[]): Task[] {
  const sorted = sortByDue(tasks);
  return [...sorted.filter((task) => task.status === 'pending'), ...sorted.filter((task) => task.status !== 'pending')];
}

/** The tasks due on the day (YYYY-MM-DD), in schedule order. */
export function dueOn(tasks: readonly Task[], day: string): Task[] {
  return orderTasks(tasks.filter((task) => parseDay(task.dueAt) !== null && formatDay(parseDay(task.dueAt)!) === day));
}

/** The day selected after the month view moves to `anchor`: today in the current month, else the 1st. */
export function selectionAfterMonthChange(anchor: Date, today: Date): Date {
  const first = monthStart(anchor);
  return first.getTime() === monthStart(today).getTime() ? today : first;
}

export type ListKey = 'next7' | 'overdue' | 'done' | 'dismissed';

export interface ListGroup {
  key: ListKey;
  label: string;
  hint: string | null;
  tasks: Task[];
}

export interface TaskLists {
  pending: Task[];
  done: Task[];
  dismissed: Task[];
}

const NEXT_DAYS = 7;

/** The four list groups: pending due in 0–6 days, pending overdue, done, dismissed. */
export function listGroups(lists: TaskLists, today: Date): ListGroup[] {
  const daysLeft = (task: Task) => {
    const due = parseDay(task.dueAt);
    return due ? daysBetween(due, today) : null;
  };
  const next7 = lists.pending.filter((task) => {
    const days = daysLeft(task);
    return days !== null && days >= 0 && days < NEXT_DAYS;
  });
  const overdue = lists.pending.filter((task) => {
    const days = daysLeft(task);
    return days !== null && days < 0;
  });
  return [
    { key: 'next7', label: '最近 7 天', hint: '待办', tasks: orderTasks(next7) },
    { key: 'overdue', label: '逾期', hint: '待办', tasks: orderTasks(overdue) },
    { key: 'done', label: '已完成', hint: null, tasks: orderTasks(lists.done) },
    { key: 'dismissed', label: '已忽略', hint: null, tasks: orderTasks(lists.dismissed) },
  ];
}

export function listHeading(group: ListGroup): string {
  return [group.label, group.hint, String(group.tasks.length)].filter((part) => part !== null).join(' · ');
}

export interface ContainerGroup {
  key: string;
  /** The case or workspace of the group; both null for tasks without one. */
  matterId: string | null;
  workspaceId: string | null;
  tasks: Task[];
}

/** Tasks grouped by case, else workspace, in order of first appearance; the group without container last. */
export function containerGroups(tasks: readonly Task[]): ContainerGroup[] {
  const groups = new Map<string, ContainerGroup>();
  const loose: Task[] = [];
  for (const task of tasks) {
    const matterId = task.matterId || null;
    const workspaceId = matterId ? null : task.workspaceId || null;
    if (!matterId && !workspaceId) {
      loose.push(task);
      continue;
    }
    const key = matterId ? `matter:${matterId}` : `workspace:${workspaceId}`;
    const group = groups.get(key) ?? { key, matterId, workspaceId, tasks: [] };
    group.tasks.push(task);
    groups.set(key, group);
  }
  const ordered = [...groups.values()];
  if (loose.length > 0) ordered.push({ key: 'none', matterId: null, workspaceId: null, tasks: loose });
  return ordered;
}

/** The lists after a settled task's answer: out of every list, appended to the one of its new status. */
export function moveBetweenLists(lists: TaskLists, updated: Task): TaskLists {
  const without = (tasks: Task[]) => tasks.filter((task) => task.id !== updated.id);
  const next: TaskLists = { pending: without(lists.pending), done: without(lists.done), dismissed: without(lists.dismissed) };
  const status = updated.status;
  if (status === 'pending' || status === 'done' || status === 'dismissed') next[status] = [...next[status], updated];
  return next;
}

/** Monday to Sunday of the week starting at `week`. */
export function weekDays(week: Date): Date[] {
  return Array.from({ length: 7 }, (_unused, index) => addDays(week, index));
}

export function isSameDay(a: Date, b: Date): boolean {
  return daysBetween(a, b) === 0;
}

/** "3月5日 · 今天 · 2", with the weekday after the date when asked ("3月5日 周四 · 2"). */
export function dayHeading(day: Date, today: Date, count: number, withWeekday = false): string {
  const date = withWeekday ? `${monthDay(day)} ${weekdayLabel(day)}` : monthDay(day);
  return `${date}${isSameDay(day, today) ? ' · 今天' : ''} · ${count}`;
}

/** "3月2日 – 3月8日", with " · 本周" for the current week. */
export function weekHeading(week: Date, today: Date): string {
  const current = isSameDay(week, addDays(today, -((today.getDay() + 6) % 7)));
  return `${monthDay(week)} – ${monthDay(addDays(week, 6))}${current ? ' · 本周' : ''}`;
}
