import type { FieldEntry, FormFieldsContent, TableContent } from './sectionModel';

// What of a table or a form-fields section is shown: rows and fields that hold something.

export function visibleRows(table: TableContent): string[][] {
  return table.rows.filter((row) => row.some((cell) => cell !== ''));
}

export interface VisibleEntry {
  /** Numbered from 1 among the entries shown in its group. */
  number: number;
  variant: string;
  fields: FieldEntry[];
}

export interface VisibleGroup {
  key: string;
  entries: VisibleEntry[];
}

export interface VisibleFields {
  fields: FieldEntry[];
  groups: VisibleGroup[];
}

const filled = (fields: readonly FieldEntry[]) => fields.filter((field) => field.value !== null);

/** Top-level fields and group entries with a non-null value; empty entries and groups are left out. */
export function visibleFields(content: FormFieldsContent): VisibleFields {
  const groups: VisibleGroup[] = [];
  for (const group of content.groups) {
    const entries = group.entries
      .map((entry) => ({ variant: entry.variant, fields: filled(entry.fields) }))
      .filter((entry) => entry.fields.length > 0)
      .map((entry, index) => ({ number: index + 1, ...entry }));
    if (entries.length > 0) groups.push({ key: group.key, entries });
  }
  return { fields: filled(content.fields), groups };
}
