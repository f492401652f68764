import type { BadgeVariant } from './controls/StatusBadge';
import { dayLabel } from './dates';

/** The badge variant of a statute's validity text; null when the text is blank. */
export function legalStatusVariant(status: string | null | undefined): BadgeVariant | null {
  const text = (status ?? '').trim();
  if (text === '') return null;
  if (/失效|废止|废除/.test(text)) return 'bad';
  if (/未生效|尚未/.test(text)) return 'warn';
  if (text.includes('有效')) return 'good';
  return 'default';
}

/** "2021年01月01日施行" as written in the date (zeros kept); anything else as "施行 " and its day label. */
export function effectiveDateText(value: string): string {
  const parts = value.slice(0, 10).split('-');
  if (parts.length === 3) return `${parts[0]}年${parts[1]}月${parts[2]}日施行`;
  return `施行 ${dayLabel(value)}`;
}

/** The excerpt without the article number it starts with, nor the blanks and colons after it. */
export function cleanExcerpt(text: string, articleNo?: string | null): string {
  const trimmed = text.trim();
  if (!articleNo || !trimmed.startsWith(articleNo)) return trimmed;
  return trimmed.slice(articleNo.length).replace(/^[\s:：]+/, '');
}
