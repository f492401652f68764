import { daysUntilDue, type Task } from './tasks';

// Preservation deadlines (the expiry of an attachment, seizure or freezing order) are manual deadline tasks
// whose title begins with the marker; a missed renewal loses the preserved assets, so they are watched closely.

export const PRESERVATION_PREFIX = '【保全】';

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
