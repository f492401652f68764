import { genericFieldLabel } from './genericLabels';
import { isFormFields, isList, isTable, readContent, type DocumentSection, type FieldEntry, type ShownContent } from './sectionModel';
import { formatValue } from './valueText';

// The plain-text form of sections: what is copied when Markdown cannot be had, and what the prose and list
// editors start from.

function fieldLines(fields: readonly FieldEntry[]): string[] {
  const lines: string[] = [];
  for (const field of fields) {
    const value = formatValue(field.value);
    if (value !== '') lines.push(`${genericFieldLabel(field.key)}：${value}`);
  }
  return lines;
}

/** The text of a content: prose as written, list items by line, table rows by tabs, fields as "label：value". */
export function contentText(content: ShownContent): string {
  if (isList(content)) return content.items.join('\n');
  if (isTable(content)) {
    return content.rows
      .filter((row) => row.some((cell) => cell !== ''))
      .map((row) => row.join('\t'))
      .join('\n');
  }
  if (isFormFields(content)) {
    const lines = fieldLines(content.fields);
    for (const group of content.groups) for (const entry of group.entries) lines.push(...fieldLines(entry.fields));
    return lines.join('\n');
  }
  return 'text' in content ? content.text : '';
}

/** A section as its title, a line break and its text. */
export function sectionText(section: DocumentSection): string {
  return `${section.title}\n${contentText(readContent(section.content))}`;
}

/** Sections one after another, an empty line between them. */
export function sectionsText(sections: readonly DocumentSection[]): string {
  return sections.map(sectionText).join('\n\n');
}
