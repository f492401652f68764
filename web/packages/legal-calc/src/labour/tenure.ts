import { addCalendarDays, addMonthsClamped, calendarDaysBetween } from '../dates';

export interface Tenure {
  years: number;
  months: number; // 0–11
  days: number;
  totalMonths: number;
}

const ZERO_TENURE: Tenure = { years: 0, months: 0, days: 0, totalMonths: 0 };

/** Length of service from start to end, both days counted. */
export function serviceTenure(start: Date, end: Date): Tenure {
  const after = addCalendarDays(end, 1);
  if (!(calendarDaysBetween(start, after) > 0)) return ZERO_TENURE;
  // Month steps from the start are ordered, so begin above the answer and step down: constant time
  // for any length of service.
  let n = (after.getFullYear() - start.getFullYear()) * 12 + after.getMonth() - start.getMonth() + 1;
  while (n > 0 && calendarDaysBetween(addMonthsClamped(start, n), after) < 0) n -= 1;
  return {
    years: Math.floor(n / 12),
    months: n % 12,
    days: calendarDaysBetween(addMonthsClamped(start, n), after),
    totalMonths: n,
  };
}

/** Months of wage owed: a whole year each, six months or more count as a year, less as half a year. */
export function severanceFactor(tenure: Tenure): number {
  if (tenure.months > 0 || tenure.days > 0) return tenure.years + (tenure.months >= 6 ? 1 : 0.5);
  return tenure.years;
}
