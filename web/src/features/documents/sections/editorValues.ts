import type { FieldEntry, FieldValue, FormFieldsContent, TableContent } from './sectionModel';
import type { FieldMeta } from './templateLabels';
import { formatValue } from './valueText';

// The rules of the three section editors, apart from their controls.

/** A list editor's text as items: each line trimmed, empty lines dropped. */
export function listItems(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

/** The editor's grid: at least one column, every row padded or cut to the column count. */
export function tableGrid(table: TableContent): { columns: number; rows: string[][] } {
  const columns = Math.max(1, table.columns.length);
  const rows = table.rows.map((row) => Array.from({ length: columns }, (_, index) => row[index] ?? ''));
  return { columns, rows };
}

/** The rows a table editor saves: those with a cell that is not blank, their cells as typed. */
export function tableRowsToSave(rows: readonly string[][]): string[][] {
  return rows.filter((row) => row.some((cell) => cell.trim() !== ''));
}

/** An edited field value: trimmed, and null when nothing is left. */
export function editedValue(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === '' ? null : trimmed;
}

/** The text a field's editor starts from. */
export function fieldEditText(value: FieldValue): string {
  return formatValue(value);
}

const EXACT_DAY = /^\d{4}-\d{2}-\d{2}$/;

export type FieldEditor = { kind: 'enum'; options: string[] } | { kind: 'date' } | { kind: 'text' };

/**
 * Which editor a field gets: a choice list for an enum with options (its current value added when it is not
 * among them), a date picker for a date field that is empty or a YYYY-MM-DD day, else a text field.
 */
export function fieldEditor(meta: FieldMeta | null, value: FieldValue): FieldEditor {
  const current = fieldEditText(value);
  if (meta?.type === 'enum' && meta.options.length > 0) {
    const options = current !== '' && !meta.options.includes(current) ? [...meta.options, current] : meta.options;
    return { kind: 'enum', options };
  }
  if (meta?.type === 'date' && (current === '' || EXACT_DAY.test(current))) return { kind: 'date' };
  return { kind: 'text' };
}

/** Where a field sits in a form-fields content: a top-level field, or a field of a group entry. */
export type FieldPath = { field: number } | { group: number; entry: number; field: number };

export function fieldPathKey(path: FieldPath): string {
  return 'group' in path ? `${path.group}.${path.entry}.${path.field}` : `${path.field}`;
}

/** The content with each edited field (by path key) set to its trimmed text, or null when blank. */
export function applyFieldEdits(content: FormFieldsContent, edits: ReadonlyMap<string, string>): FormFieldsContent {
  const apply = (fields: FieldEntry[], key: (index: number) => string): FieldEntry[] =>
    fields.map((field, index) => {
      const edit = edits.get(key(index));
      return edit === undefined ? field : { key: field.key, value: editedValue(edit) };
    });
  return {
    kind: 'form-fields',
    fields: apply(content.fields, (field) => fieldPathKey({ field })),
    groups: content.groups.map((group, groupIndex) => ({
      key: group.key,
      entries: group.entries.map((entry, entryIndex) => ({
        variant: entry.variant,
        fields: apply(entry.fields, (field) => fieldPathKey({ group: groupIndex, entry: entryIndex, field })),
      })),
    })),
  };
}
