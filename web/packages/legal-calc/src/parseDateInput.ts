import { addCalendarDays, localDate, startOfDay } from './dates';

const DAY_WORDS: Record<string, number> = {
  今天: 0,
  今日: 0,
  明天: 1,
  明日: 1,
  后天: 2,
  昨天: -1,
  昨日: -1,
  前天: -2,
};

// Monday is day 0 of the week; 天 and 日 both mean Sunday.
const THIS_OR_NEXT_WEEKDAY = /^([本这下])周([一二三四五六日天])$/;
const MONDAY_FIRST_DAYS = '一二三四五六日';
const FULL_DATE = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
const EIGHT_DIGITS = /^(\d{4})(\d{2})(\d{2})$/;
const MONTH_DAY = /^(\d{1,2})-(\d{1,2})$/;

function mondayFirstIndex(date: Date): number {
  return (date.getDay() + 6) % 7;
}

function normalise(text: string): string {
  return text.replace(/[./年月]/g, '-').replace(/[日号]$/, '');
}

/** Reads "今天", "下周一", "2026年8月2日", "20260802" or "7月26" as a local midnight; anything else is null. */
export function parseDateInput(text: string, now: Date = new Date()): Date | null {
  const trimmed = text.trim();
  if (trimmed === '' || Number.isNaN(now.getTime())) return null;
  const today = startOfDay(now);
  // Where today's midnight is skipped, today starts at 01:00; the day read must still start at its own midnight.
  const daysFromToday = (n: number) => startOfDay(addCalendarDays(today, n));

  if (Object.hasOwn(DAY_WORDS, trimmed)) return daysFromToday(DAY_WORDS[trimmed]);

  const week = THIS_OR_NEXT_WEEKDAY.exec(trimmed);
  if (week) {
    const index = week[2] === '天' ? 6 : MONDAY_FIRST_DAYS.indexOf(week[2]);
    return daysFromToday(index - mondayFirstIndex(today) + (week[1] === '下' ? 7 : 0));
  }

  const numeric = normalise(trimmed);
  const full = FULL_DATE.exec(numeric) ?? EIGHT_DIGITS.exec(numeric);
  if (full) return localDate(Number(full[1]), Number(full[2]) - 1, Number(full[3]));
  const monthDay = MONTH_DAY.exec(numeric);
  if (monthDay) return localDate(today.getFullYear(), Number(monthDay[1]) - 1, Number(monthDay[2]));
  return null;
}
