import { formatDay } from './dates';
import { daysUntilDue, type Task } from './tasks';

// Preservation deadlines (the expiry of an attachment, seizure or freezing order) are manual deadline tasks
// whose title begins with the marker; a missed renewal loses the preserved assets, so they are watched closely.

export const PRESERVATION_PREFIX = '【保全】';
export const PRESERVATION_MEASURES = ['查封', '扣押', '冻结', '其他'] as const;
export type PreservationMeasure = (typeof PRESERVATION_MEASURES)[number];
export const OTHER_MEASURE = '其他';
/** The measure named when 其他 is chosen without a name, and the alert's word for a task without one. */
export const UNNAMED_MEASURE = '保全措施';
export const DEFAULT_REMINDER_OFFSETS: readonly number[] = [30, 15, 7, 3, 1];
export const RENEWAL_NOTE_PREFIX = '续行自';
export const RENEWAL_MARKER = '已提交续行申请';

export type PreservationLevel = 'overdue' | 'urgent' | 'warn';

export interface PreservationAlert {
  task: Task;
  level: PreservationLevel;
  days: number;
}

const URGENT_DAYS = 7;
const WARN_DAYS = 30;

export function isPreservationTask(task: Task): boolean {
  return task.kind === 'deadline' && task.origin === 'manual' && (task.title ?? '').startsWith(PRESERVATION_PREFIX);
}

/** The title after the marker, trimmed; null when it names no measure. */
export function preservationMeasure(task: Task): string | null {
  const measure = (task.title ?? '').slice(PRESERVATION_PREFIX.length).trim();
  return measure === '' ? null : measure;
}

/** The title of a new preservation deadline; 其他 takes the typed name. */
export function preservationTitle(measure: PreservationMeasure, otherName = ''): string {
  const named = measure === OTHER_MEASURE ? otherName.trim() || UNNAMED_MEASURE : measure;
  return `${PRESERVATION_PREFIX}${named}`;
}

/** The alert of a pending, dated preservation deadline due within 30 days (or past); null for any other task. */
export function preservationLevel(task: Task, today: Date = new Date()): PreservationAlert | null {
  if (task.status !== 'pending' || !isPreservationTask(task)) return null;
  const days = daysUntilDue(task, today);
  if (days === null) return null;
  if (days < 0) return { task, level: 'overdue', days };
  if (days <= URGENT_DAYS) return { task, level: 'urgent', days };
  if (days <= WARN_DAYS) return { task, level: 'warn', days };
  return null;
}

/** Per matter, the alert with the fewest days left; the first in list order wins a tie. */
export function preservationByMatter(tasks: Task[], today: Date = new Date()): Record<string, PreservationAlert> {
  const byMatter: Record<string, PreservationAlert> = {};
  for (const task of tasks) {
    const matterId = task.matterId;
    if (!matterId) continue;
    const alert = preservationLevel(task, today);
    const held = byMatter[matterId];
    if (alert && (!held || alert.days < held.days)) byMatter[matterId] = alert;
  }
  return byMatter;
}

/** The alert with the fewest days left over the list; the first in list order wins a tie. */
export function mostUrgentPreservation(tasks: readonly Task[], today: Date = new Date()): PreservationAlert | null {
  let most: PreservationAlert | null = null;
  for (const task of tasks) {
    const alert = preservationLevel(task, today);
    if (alert && (!most || alert.days < most.days)) most = alert;
  }
  return most;
}

export interface PagePreservationAlert {
  alert: PreservationAlert;
  /** The case of the alert's task; the caller looks up its title. */
  matterId: string | null;
}

/** The alert a page shows over the tenant's pending tasks, or null when none is due within 30 days. */
export function preservationAlert(pendingTasks: readonly Task[], today: Date = new Date()): PagePreservationAlert | null {
  const alert = mostUrgentPreservation(pendingTasks, today);
  return alert ? { alert, matterId: alert.task.matterId || null } : null;
}

export function isRenewalMarked(task: Task): boolean {
  return (task.note ?? '').includes(RENEWAL_MARKER);
}

/**
 * The manual edit that marks a renewal as submitted: the marker with today's local date above the old note.
 * The date is the lawyer's own day: before 08:00 in China the UTC date would still be yesterday.
 */
export function renewalSubmittedBody(task: Task, today: Date = new Date()) {
  const note = task.note ?? '';
  const offsets = task.reminderOffsets ?? DEFAULT_REMINDER_OFFSETS;
  return {
    kind: 'deadline',
    title: task.title ?? '',
    ...(task.dueAt ? { dueAt: task.dueAt } : {}),
    note: `${RENEWAL_MARKER}（${formatDay(today)}）${note === '' ? '' : `\n${note}`}`,
    remindDaysBefore: [...offsets],
  };
}
