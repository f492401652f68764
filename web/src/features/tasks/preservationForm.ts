import { pickerDay } from '../../shared/controls/datePickerValue';
import {
  DEFAULT_REMINDER_OFFSETS,
  OTHER_MEASURE,
  PRESERVATION_MEASURES,
  RENEWAL_NOTE_PREFIX,
  preservationMeasure,
  preservationTitle,
  type PreservationMeasure,
} from '../../shared/preservation';
import type { Task } from '../../shared/tasks';
import { parseReminderDays, type TaskBody } from './taskForm';

// The preservation dialog's form, new or renewing an existing preservation deadline.

export interface PreservationForm {
  measure: PreservationMeasure;
  /** The measure's name when 其他 is chosen. */
  otherName: string;
  dueAt: string;
  remind: string;
  note: string;
  confirmed: boolean;
}

const DEFAULT_REMIND = DEFAULT_REMINDER_OFFSETS.join(',');

export function newPreservationForm(): PreservationForm {
  return { measure: '冻结', otherName: '', dueAt: '', remind: DEFAULT_REMIND, note: '', confirmed: false };
}

const isListedMeasure = (text: string): text is PreservationMeasure =>
  text !== OTHER_MEASURE && (PRESERVATION_MEASURES as readonly string[]).includes(text);

/** The renewal of an old deadline: its measure (an unlisted one as 其他 with its name), offsets and "续行自" note. */
export function renewalForm(old: Task): PreservationForm {
  const measure = preservationMeasure(old) ?? '';
  const listed = isListedMeasure(measure);
  return {
    measure: listed ? measure : OTHER_MEASURE,
    otherName: listed ? '' : measure,
    dueAt: '',
    remind: (old.reminderOffsets ?? DEFAULT_REMINDER_OFFSETS).join(','),
    note: old.dueAt ? `${RENEWAL_NOTE_PREFIX} ${old.dueAt}` : '',
    confirmed: false,
  };
}

export function isPreservationFormValid(form: PreservationForm): boolean {
  return (
    pickerDay(form.dueAt) !== null && form.confirmed && (form.measure !== OTHER_MEASURE || form.otherName.trim() !== '')
  );
}

/** The new deadline; the reminder list always goes out, even empty. */
export function preservationBody(form: PreservationForm): TaskBody {
  const note = form.note.trim();
  return {
    kind: 'deadline',
    title: preservationTitle(form.measure, form.otherName),
    dueAt: form.dueAt,
    ...(note ? { note } : {}),
    remindDaysBefore: parseReminderDays(form.remind),
  };
}
