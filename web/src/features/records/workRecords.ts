import type { ApiRecord } from '@vemo/norvane-api';
import { durationLabel } from '../../shared/durations';

// Work records (time, fees received, expenses paid) and how their values read.

export interface WorkRecord {
  id: string;
  kind: string;
  occurredAt: string;
  minutes: number | null;
  amount: number | null;
  description: string;
  billable: boolean;
}

export interface RecordsSummary {
  minutes: number;
  billableMinutes: number;
  fees: number;
  expenses: number;
}

export const WORK_RECORD_KINDS = [
  { value: 'work_log', label: '工时' },
  { value: 'fee', label: '收费' },
  { value: 'expense', label: '支出' },
] as const;

export const workRecordKindLabel = (kind: string): string => WORK_RECORD_KINDS.find((k) => k.value === kind)?.label ?? kind;

const MONEY = new Intl.NumberFormat('zh-CN', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** 5000 → "¥ 5,000.00"; nothing → "¥ 0.00". */
export function moneyLabel(amount: number | null | undefined): string {
  return `¥ ${MONEY.format(typeof amount === 'number' && Number.isFinite(amount) ? amount : 0)}`;
}

/** The value a row shows: the duration of time spent, the amount of money otherwise. */
export const recordValueLabel = (record: WorkRecord): string =>
  record.kind === 'work_log' ? durationLabel(record.minutes) : moneyLabel(record.amount);

const num = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

export function workRecordOf(answer: ApiRecord): WorkRecord {
  return {
    id: text(answer.id),
    kind: text(answer.kind),
    occurredAt: text(answer.occurredAt),
    minutes: num(answer.minutes),
    amount: num(answer.amount),
    description: text(answer.description),
    billable: answer.billable !== false,
  };
}

export const summaryOf = (answer: ApiRecord): RecordsSummary => ({
  minutes: num(answer.minutes) ?? 0,
  billableMinutes: num(answer.billableMinutes) ?? 0,
  fees: num(answer.fees) ?? 0,
  expenses: num(answer.expenses) ?? 0,
});

/** Newest first by `occurredAt` as text (the service writes one fixed-width form). */
export const byOccurredDescending = (records: readonly WorkRecord[]): WorkRecord[] =>
  [...records].sort((a, b) => (a.occurredAt < b.occurredAt ? 1 : a.occurredAt > b.occurredAt ? -1 : 0));
