import { formatDay } from '../../shared/dates';
import { findDatePhrase } from '../../shared/parsers/datePhrase';
import { parseLabelledEntry, type LabelledField } from '../../shared/parsers/labelledEntry';
import { matchOption } from '../../shared/parsers/matchOption';
import { parseTaskEntry } from '../../shared/parsers/taskEntry';
import { TASK_KIND_OPTIONS, type TaskForm, type TaskFormKind } from './taskForm';

const TASK_FIELDS: readonly LabelledField[] = [
  { key: 'title', labels: ['标题', '任务', '事项'] },
  { key: 'kind', labels: ['类型'] },
  { key: 'dueAt', labels: ['截止日期', '截止日', '截止', '到期日', '期限'] },
  { key: 'note', labels: ['备注', '说明'] },
];

export const NOTHING_HEARD = '没听出要填哪个字段，可以说「标题是…」「截止日下周五」';

/**
 * The task dialog's fields found in a dictated text: labelled values first, the unlabelled opening read as one
 * task sentence. Only what was found is returned; an empty result means nothing was heard.
 */
export function taskSpeechFill(text: string, today: Date): Partial<TaskForm> {
  const { values, rest } = parseLabelledEntry(text, TASK_FIELDS);
  const entry = rest === '' ? null : parseTaskEntry(rest, today);
  const labelledDue = values.dueAt ? findDatePhrase(values.dueAt, today) : null;
  const dueAt = labelledDue ? formatDay(labelledDue.date) : (entry?.dueAt ?? null);
  const kind = (values.kind ? (matchOption(values.kind, TASK_KIND_OPTIONS) as TaskFormKind | null) : null) ?? entry?.kind ?? (dueAt ? 'deadline' : null);
  const title = values.title ?? entry?.title ?? '';
  const note = values.note ?? entry?.note ?? '';
  return {
    ...(title ? { title } : {}),
    ...(kind ? { kind } : {}),
    ...(dueAt ? { dueAt } : {}),
    ...(note ? { note } : {}),
  };
}
