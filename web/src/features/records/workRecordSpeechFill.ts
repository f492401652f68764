import { formatDay } from '../../shared/dates';
import { findDatePhrase } from '../../shared/parsers/datePhrase';
import { parseLabelledEntry, type LabelledField } from '../../shared/parsers/labelledEntry';
import { matchOption } from '../../shared/parsers/matchOption';
import { parseQuantity } from '../../shared/parsers/numerals';
import { findAmount, findDuration, parseWorkRecordEntry } from '../../shared/parsers/workRecordEntry';
import type { WorkRecordForm } from './workRecordForm';
import { WORK_RECORD_KINDS } from './workRecords';

const WORK_RECORD_FIELDS: readonly LabelledField[] = [
  { key: 'kind', labels: ['类型'] },
  { key: 'date', labels: ['日期', '时间'] },
  { key: 'minutes', labels: ['时长', '工时', '用时'] },
  { key: 'amount', labels: ['金额'] },
  { key: 'description', labels: ['说明', '事项', '备注', '描述'] },
];

export const NOTHING_HEARD = '没听出要填哪个字段，可以说「金额三千」「时长两小时」';

/** A labelled number: read as its own kind (两小时, 三千元), else as a bare quantity. */
function labelledNumber(text: string | undefined, find: (text: string) => number | null): number | null {
  if (text === undefined) return null;
  return find(text) ?? parseQuantity(text);
}

/**
 * The work-record dialog's fields found in a dictated text: labelled values first, the unlabelled opening read
 * as one record sentence with `today` as reference. Numbers are filled as text. Only what was found is returned.
 */
export function workRecordSpeechFill(text: string, today: Date): Partial<WorkRecordForm> {
  const { values, rest } = parseLabelledEntry(text, WORK_RECORD_FIELDS);
  const entry = rest === '' ? null : parseWorkRecordEntry(rest, today);
  const labelledDate = values.date ? findDatePhrase(values.date, today) : null;
  const kind = (values.kind ? matchOption(values.kind, WORK_RECORD_KINDS) : null) ?? entry?.kind ?? null;
  const date = labelledDate ? formatDay(labelledDate.date) : (entry?.occurredAt ?? null);
  const minutes = labelledNumber(values.minutes, (t) => findDuration(t)?.minutes ?? null) ?? entry?.minutes ?? null;
  const amount = labelledNumber(values.amount, (t) => findAmount(t)?.amount ?? null) ?? entry?.amount ?? null;
  const description = values.description ?? entry?.description ?? '';
  const found: Partial<WorkRecordForm> = {};
  if (kind) found.kind = kind;
  if (date) found.date = date;
  if (minutes !== null) found.minutes = String(minutes);
  if (amount !== null) found.amount = String(amount);
  if (description) found.description = description;
  return found;
}
