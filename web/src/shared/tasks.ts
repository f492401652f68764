import type { ApiRecord } from '@vemo/norvane-api';
import { daysBetween, parseDay } from './dates';

/** A task as the cloud sends it; pages read the keys they need. */
export type Task = ApiRecord & {
  id: string;
  matterId?: string | null;
  workspaceId?: string | null;
  kind?: string;
  origin?: string;
  title?: string;
  dueAt?: string | null;
  status?: string;
  note?: string | null;
};

export const TASK_STATUS_LABELS: Readonly<Record<string, string>> = {
  pending: '待办理',
  done: '已办理',
  dismissed: '已忽略',
  cancelled: '已取消',
};

/** Calendar days from today's local date to the task's due date, negative when past; null without a date. */
export function daysUntilDue(task: Task, today: Date = new Date()): number | null {
  const due = parseDay(task.dueAt);
  return due ? daysBetween(due, today) : null;
}

/** Due date ascending in text order, undated tasks last; equal dates keep their order (sort is stable). */
export function byDueDate(a: Task, b: Task): number {
  const left = typeof a.dueAt === 'string' ? a.dueAt : '';
  const right = typeof b.dueAt === 'string' ? b.dueAt : '';
  if (left === right) return 0;
  if (!left) return 1;
  if (!right) return -1;
  return left < right ? -1 : 1;
}
