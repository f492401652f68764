import type { ApiRecord } from '@vemo/norvane-api';
import { daysBetween, parseDay } from './dates';

/** An event a deadline runs from, or that suspended, resumed or cancelled it. */
export interface TraceEvent {
  eventCode?: string;
  occurredAt?: string;
}

/** How the service derived a rule task's due date. */
export interface DeadlineTrace {
  sourceEvent?: TraceEvent;
  due?: {
    type?: 'daysAfterEvent' | 'monthsAfterEvent' | 'yearsAfterEvent' | 'fromPayload' | string;
    days?: number;
    months?: number;
    years?: number;
    dateField?: string;
    daysField?: string;
  };
  dueAt?: string;
  deferral?: { date?: string; fallback?: boolean; reason?: string } | null;
  suspensions?: Array<{ suspendedBy?: TraceEvent; resumedBy?: TraceEvent | null; days?: number }>;
  cancellation?: { cancelledBy?: TraceEvent } | null;
  basis?: Array<{ law?: string; article?: string; quote?: string }>;
}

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
  reminderOffsets?: number[] | null;
  suspended?: boolean;
  holidayFallback?: boolean;
  trace?: DeadlineTrace | null;
};

/** A reminder of a case's task; pending until it has been sent. */
export type TaskReminder = ApiRecord & { id: string; taskId?: string; status?: string; fireAt?: string };

export const TASK_KIND_LABELS: Readonly<Record<string, string>> = { deadline: '期限', estimate: '预估', checklist: '清单' };
export const TASK_STATUS_LABELS: Readonly<Record<string, string>> = {
  pending: '待办理',
  done: '已办理',
  dismissed: '已忽略',
  cancelled: '已取消',
};

export const NO_CONTAINER = '任务未挂在案件或工作区下，无法操作';

/** Calendar days from today's local date to the task's due date, negative when past; null without a date. */
export function daysUntilDue(task: Task, today: Date = new Date()): number | null {
  const due = parseDay(task.dueAt);
  return due ? daysBetween(due, today) : null;
}

export function isOverdue(task: Task, today: Date = new Date()): boolean {
  const days = daysUntilDue(task, today);
  return task.status === 'pending' && days !== null && days < 0;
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

export function sortByDue(tasks: readonly Task[]): Task[] {
  return [...tasks].sort(byDueDate);
}

/** Matter id → its first pending task in due order. */
export function nextPendingByMatter(tasks: readonly Task[]): Record<string, Task> {
  const next: Record<string, Task> = {};
  for (const task of sortByDue(tasks)) {
    const matterId = task.matterId;
    if (task.status === 'pending' && matterId && !(matterId in next)) next[matterId] = task;
  }
  return next;
}

/** "{law} {article}" of the task's first legal basis; null without one. */
export function firstBasis(task: Task): string | null {
  const basis = task.trace?.basis?.[0];
  if (!basis) return null;
  const text = `${basis.law ?? ''} ${basis.article ?? ''}`.trim();
  return text === '' ? null : text;
}

/** The earliest pending reminder time of the task (text order), or null. */
export function nextReminderAt(reminders: readonly TaskReminder[], taskId: string): string | null {
  let earliest: string | null = null;
  for (const reminder of reminders) {
    if (reminder.taskId !== taskId || reminder.status !== 'pending' || typeof reminder.fireAt !== 'string') continue;
    if (earliest === null || reminder.fireAt < earliest) earliest = reminder.fireAt;
  }
  return earliest;
}

export interface StatusAction {
  label: '办理' | '忽略' | '恢复';
  status: 'done' | 'dismissed' | 'pending';
}

export function statusActions(task: Task): StatusAction[] {
  switch (task.status) {
    case 'pending':
      return [
        { label: '办理', status: 'done' },
        { label: '忽略', status: 'dismissed' },
      ];
    case 'done':
    case 'dismissed':
      return [{ label: '恢复', status: 'pending' }];
    default:
      return [];
  }
}

/** The title of the case or workspace a task belongs to, as lists show it. */
export function containerTitle(
  task: Task,
  matterTitles: Readonly<Record<string, string>>,
  workspaceTitles: Readonly<Record<string, string>>,
): string {
  if (task.matterId) return matterTitles[task.matterId] || '案件';
  if (task.workspaceId) return workspaceTitles[task.workspaceId] || '工作区';
  return '未关联案件';
}

const HEARING_WORDS = ['开庭', '庭审', '庭前会议'];

export function isHearingTask(task: Task): boolean {
  const title = task.title ?? '';
  return HEARING_WORDS.some((word) => title.includes(word));
}
