// Calendar days are local dates at midnight; wire texts carry them as YYYY-MM-DD.

const WEEKDAY_NAMES = ['日', '一', '二', '三', '四', '五', '六'];
const DAY_MS = 86_400_000;
const DAY_PREFIX = /^(\d{4})-(\d{2})-(\d{2})/;

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

function midnight(day: Date): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate());
}

/** The calendar day a text begins with; null for any other shape or a date that does not exist. */
export function parseDay(text: string | null | undefined): Date | null {
  if (!text) return null;
  const m = DAY_PREFIX.exec(text);
  if (!m) return null;
  const year = Number(m[1]);
  const month = Number(m[2]) - 1;
  const date = Number(m[3]);
  const day = new Date(year, month, date);
  // Date rolls 30 February over into March; such a text names no day.
  if (day.getFullYear() !== year || day.getMonth() !== month || day.getDate() !== date) return null;
  return day;
}

export function formatDay(day: Date): string {
  return `${day.getFullYear()}-${pad2(day.getMonth() + 1)}-${pad2(day.getDate())}`;
}

export function addDays(day: Date, n: number): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + n);
}

/** The Monday on or before the day. */
export function weekStart(day: Date): Date {
  return addDays(midnight(day), -((day.getDay() + 6) % 7));
}

/** Whole days from b to a; rounding absorbs the 23- and 25-hour days of daylight-saving changes. */
export function daysBetween(a: Date, b: Date): number {
  return Math.round((midnight(a).getTime() - midnight(b).getTime()) / DAY_MS);
}

export function daysUntil(text: string | null | undefined): number | null {
  const day = parseDay(text);
  return day ? daysBetween(day, new Date()) : null;
}

export function monthDay(day: Date): string {
  return `${day.getMonth() + 1}月${day.getDate()}日`;
}

export function dayLabel(text: string | null | undefined): string {
  if (text === null || text === undefined) return '';
  const day = parseDay(text);
  return day ? monthDay(day) : text;
}

function parseDateTime(text: string): Date | null {
  // A bare day is a local date; Date would read it as UTC midnight.
  if (/^\d{4}-\d{2}-\d{2}$/.test(text)) return parseDay(text);
  const value = new Date(text);
  return Number.isNaN(value.getTime()) ? null : value;
}

export function dateTimeLabel(text: string | null | undefined): string {
  if (text === null || text === undefined || text === '') return '';
  const value = parseDateTime(text);
  if (!value) return text;
  return `${monthDay(value)} ${pad2(value.getHours())}:${pad2(value.getMinutes())}`;
}

export function daysLeftLabel(n: number | null | undefined): string {
  if (n === null || n === undefined) return '待确认';
  if (n < 0) return `已逾期 ${-n} 天`;
  if (n === 0) return '今天到期';
  return `还剩 ${n} 天`;
}

export function countdownLabel(n: number | null | undefined): string {
  if (n === null || n === undefined) return '待确认';
  if (n < 0) return `已逾期 ${-n} 天`;
  return `D-${n}`;
}

export function weekdayLabel(day: Date): string {
  return `周${WEEKDAY_NAMES[day.getDay()]}`;
}

export function monthStart(day: Date): Date {
  return new Date(day.getFullYear(), day.getMonth(), 1);
}

export function addMonths(day: Date, n: number): Date {
  return new Date(day.getFullYear(), day.getMonth() + n, 1);
}

export function monthLabel(day: Date): string {
  return `${day.getFullYear()}年${day.getMonth() + 1}月`;
}

/** Six weeks of days, Monday first, covering the day's month. */
export function monthGrid(day: Date): Date[][] {
  const first = weekStart(monthStart(day));
  const rows: Date[][] = [];
  for (let r = 0; r < 6; r++) {
    const row: Date[] = [];
    for (let c = 0; c < 7; c++) row.push(addDays(first, r * 7 + c));
    rows.push(row);
  }
  return rows;
}
