// Dates are local calendar dates. Days are counted on the calendar (never as 24-hour steps),
// so a daylight-saving change, or a zone whose midnight is skipped, never shifts a result.

const WEEKDAY_LABELS = ['周日', '周一', '周二', '周三', '周四', '周五', '周六'] as const;

function isValid(date: Date): boolean {
  return !Number.isNaN(date.getTime());
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function daysInMonth(year: number, monthIndex: number): number {
  if (monthIndex === 1) return isLeapYear(year) ? 29 : 28;
  return [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][monthIndex];
}

// Days since 1970-01-01 of a proleptic Gregorian date; plain arithmetic, so years below 100 stay
// as given (the Date constructor would read year 26 as 1926).
function dayNumber(year: number, monthIndex: number, day: number): number {
  const y = monthIndex < 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yearOfEra = y - era * 400;
  const m = (monthIndex + 10) % 12; // March is 0, so the leap day ends the year
  const dayOfYear = Math.floor((153 * m + 2) / 5) + day - 1;
  const dayOfEra = yearOfEra * 365 + Math.floor(yearOfEra / 4) - Math.floor(yearOfEra / 100) + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

function dayNumberOf(date: Date): number {
  return dayNumber(date.getFullYear(), date.getMonth(), date.getDate());
}

/** Local midnight of a calendar date, or null when the date does not exist. */
export function localDate(year: number, monthIndex: number, day: number): Date | null {
  if (monthIndex < 0 || monthIndex > 11 || day < 1 || day > daysInMonth(year, monthIndex)) return null;
  const result = new Date(2000, 0, 1);
  result.setFullYear(year, monthIndex, day);
  return result;
}

/** Local midnight of the date's calendar day. */
export function startOfDay(date: Date): Date {
  const result = new Date(date.getTime());
  result.setHours(0, 0, 0, 0);
  return result;
}

/**
 * n months later (clamped to the month's last day), then `days` calendar days further, at the same local
 * time. One step from the given date: stepping from an earlier result would carry the hour that a skipped
 * midnight pushed it to.
 */
export function addMonthsAndDays(date: Date, months: number, days: number): Date {
  if (!isValid(date) || !Number.isFinite(months) || !Number.isFinite(days)) return new Date(NaN);
  const target = date.getMonth() + Math.trunc(months);
  const year = date.getFullYear() + Math.floor(target / 12);
  const monthIndex = target - Math.floor(target / 12) * 12;
  const day = Math.min(date.getDate(), daysInMonth(year, monthIndex)) + Math.trunc(days);
  const result = new Date(date.getTime());
  result.setFullYear(year, monthIndex, day);
  return result;
}

export function addCalendarDays(date: Date, n: number): Date {
  return addMonthsAndDays(date, 0, n);
}

/** The same day n months later, or that month's last day when it is shorter. */
export function addMonthsClamped(date: Date, n: number): Date {
  return addMonthsAndDays(date, n, 0);
}

/** Whole calendar days from a to b (positive when b is later), whatever the times of day. */
export function calendarDaysBetween(a: Date, b: Date): number {
  if (!isValid(a) || !isValid(b)) return NaN;
  return dayNumberOf(b) - dayNumberOf(a);
}

export function formatIsoDate(date: Date): string {
  if (!isValid(date)) return '';
  const pad = (value: number, width: number) => String(value).padStart(width, '0');
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

export function weekdayOf(date: Date): string {
  return isValid(date) ? WEEKDAY_LABELS[date.getDay()] : '';
}

export function isWeekend(date: Date): boolean {
  const day = date.getDay();
  return day === 0 || day === 6;
}
