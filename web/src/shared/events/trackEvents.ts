import type { ApiRecord } from '@vemo/norvane-api';
import type { TrackEventType } from '../tracks';

// Labels of payload keys and values, the fields an event type's payload schema describes, and the rows a
// recorded payload shows. The cloud's schemas carry ASCII keys and key=value notes; the lawyer reads Chinese.

export const PAYLOAD_FIELD_LABELS: Readonly<Record<string, string>> = {
  hearingDate: '开庭日期',
  hearingNote: '开庭时间地点',
  evidenceDeadline: '举证期限届满',
  evidenceDays: '举证天数',
  procedure: '适用程序',
  court: '法院',
  docketNo: '案号',
  deadline: '截止日',
  serviceDate: '送达日期',
  appealDeadline: '上诉期限',
  rescheduledEventId: '改期自',
  occurredAt: '发生日期',
  amount: '金额',
  note: '备注',
  reason: '事由',
  payer: '付款方',
  payee: '收款方',
  judgmentDate: '裁判日期',
};

export const PAYLOAD_VALUE_LABELS: Readonly<Record<string, string>> = {
  ordinary: '普通程序',
  simplified: '简易程序',
  summary: '小额诉讼程序',
  first: '一审',
  second: '二审',
  retrial: '再审',
  plaintiff: '原告',
  defendant: '被告',
};

export interface PayloadField {
  key: string;
  label: string;
  description: string | null;
  type: string;
  format?: string;
  enum?: { value: string; label: string }[];
  required: boolean;
}

export interface PayloadRow {
  label: string;
  value: string;
}

interface SchemaProperty {
  title?: unknown;
  description?: unknown;
  type?: unknown;
  format?: unknown;
  enum?: unknown;
}

const SHORT_LABEL_MAX = 18;
const SHORT_LABEL_END = /[。：:（(，,；;]/;
const IDENTIFIER = /^[A-Za-z][A-Za-z0-9_]*$/;

const own = (table: Readonly<Record<string, string>>, key: string): string | undefined =>
  Object.hasOwn(table, key) ? table[key] : undefined;

const asText = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);

const isPlainObject = (value: unknown): value is ApiRecord =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function shortLabel(description: string | undefined): string | undefined {
  if (!description) return undefined;
  const head = description.split(SHORT_LABEL_END)[0].trim();
  return head !== '' && [...head].length <= SHORT_LABEL_MAX ? head : undefined;
}

/** Key=value notes of a description ("ordinary=普通程序（默认）" → ordinary: 普通程序). */
function describedValues(description: string | undefined): Map<string, string> {
  const found = new Map<string, string>();
  if (!description) return found;
  for (const match of description.matchAll(/([A-Za-z_]+)\s*=([^（(，,。；;]*)/g)) {
    const label = match[2].trim();
    if (!found.has(match[1]) && label !== '') found.set(match[1], label);
  }
  return found;
}

/** Turns the ASCII keys and key=value notes of a schema text into the labels the lawyer knows. */
export function humanizeDescription(text: string): string {
  const pairs = text.replace(/([A-Za-z0-9_]+)(\s*=\s*)([A-Za-z0-9_]+)/g, (whole, left: string, _eq: string, right: string) => {
    const field = IDENTIFIER.test(left) ? own(PAYLOAD_FIELD_LABELS, left) : undefined;
    const value = IDENTIFIER.test(right) ? own(PAYLOAD_VALUE_LABELS, right) : undefined;
    return field && value ? `${field}＝${value}` : whole;
  });
  return pairs.replace(/[A-Za-z0-9_]+/g, (word) => {
    if (!IDENTIFIER.test(word)) return word;
    return own(PAYLOAD_FIELD_LABELS, word) ?? own(PAYLOAD_VALUE_LABELS, word) ?? word;
  });
}

function schemaOf(eventType: TrackEventType | null | undefined): { properties: Record<string, SchemaProperty>; required: unknown[] } | null {
  const schema = eventType?.payloadSchema;
  if (!isPlainObject(schema) || !isPlainObject(schema.properties)) return null;
  return { properties: schema.properties as Record<string, SchemaProperty>, required: Array.isArray(schema.required) ? schema.required : [] };
}

/** One field per property of the event type's payload schema, in the schema's order. */
export function payloadFields(eventType: TrackEventType | null | undefined): PayloadField[] {
  const schema = schemaOf(eventType);
  if (!schema) return [];
  return Object.entries(schema.properties).map(([key, raw]) => {
    const property: SchemaProperty = isPlainObject(raw) ? raw : {};
    const description = asText(property.description);
    const field: PayloadField = {
      key,
      label: asText(property.title) || own(PAYLOAD_FIELD_LABELS, key) || shortLabel(description) || key,
      description: description ? humanizeDescription(description) : null,
      type: asText(property.type) ?? 'string',
      required: schema.required.includes(key),
    };
    const format = asText(property.format);
    if (format) field.format = format;
    const values = Array.isArray(property.enum) ? property.enum.filter((value): value is string => typeof value === 'string') : [];
    if (values.length > 0) {
      const described = describedValues(description);
      field.enum = values.map((value) => ({ value, label: described.get(value) ?? own(PAYLOAD_VALUE_LABELS, value) ?? value }));
    }
    return field;
  });
}

const shown = (value: unknown): string => (typeof value === 'string' ? value : typeof value === 'object' ? JSON.stringify(value) : String(value));

/** The rows a payload shows: label and value text, empty values left out. */
export function payloadRows(payload: unknown, eventType: TrackEventType | null | undefined): PayloadRow[] {
  if (payload === undefined || payload === null) return [];
  if (!isPlainObject(payload)) return [{ label: '内容', value: shown(payload) }];
  const fields = new Map(payloadFields(eventType).map((field) => [field.key, field]));
  return Object.entries(payload)
    .filter(([, value]) => value !== null && value !== undefined && value !== '')
    .map(([key, value]) => {
      const field = fields.get(key);
      const text = shown(value);
      const label = field?.enum?.find((option) => option.value === text)?.label ?? own(PAYLOAD_VALUE_LABELS, text) ?? text;
      return { label: field?.label ?? key, value: label };
    });
}
