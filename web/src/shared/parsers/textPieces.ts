// Character classes (as regular-expression source) and end-trimming shared by the parsers.

/** A Chinese character: U+4E00 to U+9FA5. */
export const HAN = '\\u4e00-\\u9fa5';

/** The characters a Chinese numeral is written with. */
export const NUMERAL_CHARS = '零〇一二两三四五六七八九十百千万亿';

/**
 * A number as the quick-entry parsers read it: decimal digits (optionally with 万 or 亿) or a run of numeral
 * characters, each optionally with 半 or 个半, or 半 alone. It starts only where a run of digits or numerals
 * starts, so a failed match is not retried at every later digit of the same run.
 */
export const QUANTITY =
  `(?:(?<![\\d.])\\d+(?:\\.\\d+)?(?:万|亿)?|(?<![${NUMERAL_CHARS}])[${NUMERAL_CHARS}]+)(?:个半|半)?|半`;

export function isHan(ch: string): boolean {
  return ch >= '\u4e00' && ch <= '\u9fa5';
}

/** The text without the given characters (and whitespace when asked) at its start and at its end. */
export function trimChars(text: string, chars: string, side: 'both' | 'start' | 'end' = 'both'): string {
  const strip = (ch: string) => chars.includes(ch) || /\s/.test(ch);
  let start = 0;
  let end = text.length;
  if (side !== 'end') while (start < end && strip(text[start])) start++;
  if (side !== 'start') while (end > start && strip(text[end - 1])) end--;
  return text.slice(start, end);
}

/** The text without its first occurrence of part. */
export function withoutFirst(text: string, part: string): string {
  if (part === '') return text;
  const at = text.indexOf(part);
  return at < 0 ? text : text.slice(0, at) + text.slice(at + part.length);
}
