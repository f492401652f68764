import type { Task } from '../../shared/tasks';

// The task dialog's form: its start values, when it may be saved and the body it sends.

export type TaskFormKind = 'checklist' | 'deadline';

export interface TaskForm {
  title: string;
  kind: TaskFormKind;
  /** YYYY-MM-DD, "" when not set. */
  dueAt: string;
  remind: string;
  note: string;
}

export const TASK_KIND_OPTIONS: ReadonlyArray<{ value: TaskFormKind; label: string }> = [
  { value: 'checklist', label: '清单' },
  { value: 'deadline', label: '期限' },
];

export function newTaskForm(): TaskForm {
  return { title: '', kind: 'checklist', dueAt: '', remind: '', note: '' };
}

/** An edited task's values; an estimate has no kind of its own in the dialog and is shown as a checklist item. */
export function taskFormOf(task: Task): TaskForm {
  return {
    title: task.title ?? '',
    kind: task.kind === 'deadline' ? 'deadline' : 'checklist',
    dueAt: task.dueAt ?? '',
    remind: (task.reminderOffsets ?? []).join(','),
    note: task.note ?? '',
  };
}

/** Whole day counts of 0 or more from text such as "3，1 0"; any other piece is dropped. */
export function parseReminderDays(text: string): number[] {
  return text
    .split(/[,，\s]+/)
    .filter((piece) => piece !== '')
    .map(Number)
    .filter((n) => Number.isInteger(n) && n >= 0);
}

export function isTaskFormValid(form: TaskForm): boolean {
  return form.title.trim() !== '' && (form.kind !== 'deadline' || form.dueAt !== '');
}

export interface TaskBody {
  kind: string;
  title: string;
  dueAt?: string;
  note?: string;
  remindDaysBefore?: number[];
}

// An edit replaces the editable fields, so a key left out here clears the stored value.
export function taskBody(form: TaskForm): TaskBody {
  const note = form.note.trim();
  const remind = parseReminderDays(form.remind);
  return {
    kind: form.kind,
    title: form.title.trim(),
    ...(form.dueAt ? { dueAt: form.dueAt } : {}),
    ...(note ? { note } : {}),
    ...(remind.length > 0 ? { remindDaysBefore: remind } : {}),
  };
}
