import type { FieldValue } from './sectionModel';

// How a field or item value reads on the page: citation marker runs ([L1], [M2#S3][L4] …) taken out, trimmed,
// and the facts still to be supplied (【待补：…】 or 【待补:…】) picked out to be marked.

const MARKER_RUN = /(?:\[[A-Z]\d+(?:#S\d+)?\])+/g;
const PLACEHOLDER = /【待补[：:][^】]*】/g;

/** A value as text: 是 or 否 for a boolean, a number or text as written, a list's non-empty members joined with 、. */
export function formatValue(value: FieldValue): string {
  if (value === null) return '';
  if (typeof value === 'boolean') return value ? '是' : '否';
  if (Array.isArray(value)) return value.map(formatValue).filter((member) => member !== '').join('、');
  return String(value);
}

/** The value as shown, without marker runs and trimmed; "" when nothing is left. */
export function valueText(value: FieldValue): string {
  return formatValue(value).replace(MARKER_RUN, '').trim();
}

export interface TextPiece {
  text: string;
  placeholder: boolean;
}

/** The text cut into plain pieces and placeholders, in order, nothing dropped. */
export function placeholderPieces(text: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  let from = 0;
  for (const match of text.matchAll(PLACEHOLDER)) {
    const at = match.index ?? 0;
    if (at > from) pieces.push({ text: text.slice(from, at), placeholder: false });
    pieces.push({ text: match[0], placeholder: true });
    from = at + match[0].length;
  }
  if (from < text.length) pieces.push({ text: text.slice(from), placeholder: false });
  return pieces;
}

/** The name inside the first placeholder of a text, trimmed; null when there is none. */
export function firstPlaceholderName(text: string): string | null {
  const match = /【待补[：:]([^】]*)】/.exec(text);
  return match ? match[1].trim() : null;
}
