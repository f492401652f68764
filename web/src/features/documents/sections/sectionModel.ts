import type { FieldEntry, FieldValue, SectionContent as WireContent } from '@vemo/norvane-api';

// A section's content as the views and editors read it. The service's content is taken apart member by
// member: a missing or mistyped member reads as empty, and an unknown kind keeps its `text` to be shown like
// prose, so that one odd section never breaks the page.

export type { DocumentSection, FieldEntry, FieldGroup, FieldValue, SectionPatch, ValidationIssue } from '@vemo/norvane-api';
export type { WireContent };

export type ProseContent = Extract<WireContent, { kind: 'prose' }>;
export type ListContent = Extract<WireContent, { kind: 'list' }>;
export type TableContent = Extract<WireContent, { kind: 'table' }>;
export type FormFieldsContent = Extract<WireContent, { kind: 'form-fields' }>;

/** A kind this client does not know; shown like prose from its `text`. */
export interface OtherContent {
  kind: string;
  text: string;
}

export type ShownContent = WireContent | OtherContent;

export const isProse = (content: ShownContent): content is ProseContent => content.kind === 'prose';
export const isList = (content: ShownContent): content is ListContent => content.kind === 'list';
export const isTable = (content: ShownContent): content is TableContent => content.kind === 'table';
export const isFormFields = (content: ShownContent): content is FormFieldsContent => content.kind === 'form-fields';

type Raw = Record<string, unknown>;

const asRecord = (value: unknown): Raw => (value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Raw) : {});
const asText = (value: unknown): string => (typeof value === 'string' ? value : '');
const asArray = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const asTexts = (value: unknown): string[] =>
  asArray(value).map((item) => (typeof item === 'string' ? item : item === null || item === undefined ? '' : String(item)));

function readValue(value: unknown): FieldValue {
  if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') return value;
  if (Array.isArray(value)) return value.map(readValue);
  return null;
}

const readFields = (value: unknown): FieldEntry[] =>
  asArray(value).map((raw) => {
    const field = asRecord(raw);
    return { key: asText(field.key), value: readValue(field.value) };
  });

/** The content as the views read it; a missing kind reads as prose. */
export function readContent(value: unknown): ShownContent {
  const raw = asRecord(value);
  const kind = asText(raw.kind);
  switch (kind) {
    case 'list':
      return { kind, items: asTexts(raw.items) };
    case 'table':
      return { kind, columns: asTexts(raw.columns), rows: asArray(raw.rows).map(asTexts) };
    case 'form-fields':
      return {
        kind,
        fields: readFields(raw.fields),
        groups: asArray(raw.groups).map((rawGroup) => {
          const group = asRecord(rawGroup);
          return {
            key: asText(group.key),
            entries: asArray(group.entries).map((rawEntry) => {
              const entry = asRecord(rawEntry);
              return { variant: asText(entry.variant), fields: readFields(entry.fields) };
            }),
          };
        }),
      };
    default:
      return { kind: kind || 'prose', text: asText(raw.text) };
  }
}
