import { formatDay, parseDay } from '../dates';

const EXACT_DAY = /^\d{4}-\d{2}-\d{2}$/;

/** The day a picker value names: only the exact YYYY-MM-DD form of a day that exists, else null. */
export function pickerDay(value: string | null | undefined): Date | null {
  return value && EXACT_DAY.test(value) ? parseDay(value) : null;
}

/** What the picker emits for a chosen day (zero-padded), or "" when cleared. */
export function pickerValue(day: Date | null | undefined): string {
  return day ? formatDay(day) : '';
}

/** How the field shows a day: 2026年8月2日. */
export function pickerLabel(day: Date | null | undefined): string {
  return day ? `${day.getFullYear()}年${day.getMonth() + 1}月${day.getDate()}日` : '';
}

export const DATE_PLACEHOLDER = '选择日期';

export interface DatePickerProps {
  /** YYYY-MM-DD; any other text shows as empty. */
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  ariaLabel?: string;
  disabled?: boolean;
}
