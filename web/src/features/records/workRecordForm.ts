import type { ApiRecord } from '@vemo/norvane-api';
import { formatDay } from '../../shared/dates';
import type { WorkRecord } from './workRecords';

export interface WorkRecordForm {
  kind: string;
  /** YYYY-MM-DD */
  date: string;
  minutes: string;
  amount: string;
  description: string;
  billable: boolean;
}

export const newWorkRecordForm = (today: Date = new Date()): WorkRecordForm => ({
  kind: 'work_log',
  date: formatDay(today),
  minutes: '',
  amount: '',
  description: '',
  billable: true,
});

export const workRecordFormOf = (record: WorkRecord): WorkRecordForm => ({
  kind: record.kind,
  date: record.occurredAt.slice(0, 10),
  minutes: record.minutes === null ? '' : String(record.minutes),
  amount: record.amount === null ? '' : String(record.amount),
  description: record.description,
  billable: record.billable,
});

const numberIn = (text: string): number => (text.trim() === '' ? NaN : Number(text.trim()));

export function isWorkRecordFormValid(form: WorkRecordForm): boolean {
  if (form.description.trim() === '' || form.date === '') return false;
  return form.kind === 'work_log' ? numberIn(form.minutes) > 0 : numberIn(form.amount) > 0;
}

/**
 * The record body: minutes only for time spent, an amount only for money, each only above 0. Switching a
 * record from 工时 to 收费 keeps the typed minutes in the form but sends only the amount.
 */
export function workRecordBody(form: WorkRecordForm): ApiRecord {
  const body: ApiRecord = {
    kind: form.kind,
    occurredAt: `${form.date}T00:00:00.000Z`,
    description: form.description.trim(),
    billable: form.billable,
  };
  if (form.kind === 'work_log') {
    const minutes = numberIn(form.minutes);
    if (minutes > 0) body.minutes = minutes;
  } else {
    const amount = numberIn(form.amount);
    if (amount > 0) body.amount = amount;
  }
  return body;
}
