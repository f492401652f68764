import type { ApiRecord } from '@vemo/norvane-api';
import { formatDay, parseDay } from '../../shared/dates';
import type { PayloadField } from '../../shared/events/trackEvents';

// The recording dialog's values: a key is absent until its control was touched, so an untouched required
// switch is told apart from one switched off.

export type FieldValue = boolean | string;
export type FieldValues = Record<string, FieldValue>;

const isDay = (text: string) => /^\d{4}-\d{2}-\d{2}$/.test(text) && parseDay(text) !== null;

export const todayText = (now: Date = new Date()) => formatDay(now);

/** The first reason the form cannot be sent, or null. */
export function recordFormError(occurredAt: string, fields: readonly PayloadField[], values: FieldValues): string | null {
  if (!isDay(occurredAt)) return '请选择发生日期';
  for (const field of fields) {
    if (!field.required) continue;
    const value = values[field.key];
    if (value === undefined || (typeof value === 'string' && value.trim() === '')) return `请填写「${field.label}」`;
  }
  for (const field of fields) {
    const value = values[field.key];
    if (field.format === 'date' && typeof value === 'string' && value.trim() !== '' && !isDay(value.trim())) {
      return `「${field.label}」不是有效日期`;
    }
  }
  return null;
}

const isNumeric = (type: string) => type === 'number' || type === 'integer';

/** The payload to send: switches as they are, trimmed texts, numbers as numbers; undefined when empty. */
export function buildPayload(fields: readonly PayloadField[], values: FieldValues): ApiRecord | undefined {
  const payload: ApiRecord = {};
  for (const field of fields) {
    const value = values[field.key];
    if (value === undefined) continue;
    if (typeof value === 'boolean') {
      payload[field.key] = value;
      continue;
    }
    const text = value.trim();
    if (text === '') continue;
    const number = Number(text);
    payload[field.key] = isNumeric(field.type) && Number.isFinite(number) ? number : text;
  }
  return Object.keys(payload).length > 0 ? payload : undefined;
}
