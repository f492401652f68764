import { isPositive } from '../decimal';
import { roundCents } from '../amount';
import { addCalendarDays, addMonthsClamped, calendarDaysBetween } from '../dates';

export interface DoubleWageInput {
  start: Date; // the first day of work
  until: Date; // the day the contract was signed, or the last day of work
  monthlyWage: number;
}

export interface DoubleWageResult {
  from: Date | null; // first day claimed
  to: Date | null; // last day claimed
  months: number; // two decimals
  amount: number;
  openEnded: boolean; // a full year passed without a written contract
}

const MONTHS_TO_OPEN_ENDED = 12;

function isOnOrBefore(a: Date, b: Date): boolean {
  return calendarDaysBetween(a, b) >= 0;
}

/** The extra wage owed for the months without a written contract, from the day after the first full month. */
export function computeDoubleWage({ start, until, monthlyWage }: DoubleWageInput): DoubleWageResult {
  const none = { from: null, to: null, months: 0, amount: 0 };
  if (!isPositive(monthlyWage)) return { ...none, openEnded: false };
  const first = addMonthsClamped(start, 1);
  const yearEnd = addMonthsClamped(start, MONTHS_TO_OPEN_ENDED);
  const openEnded = isOnOrBefore(yearEnd, until);
  const bound = openEnded ? yearEnd : until; // exclusive
  if (!(calendarDaysBetween(first, bound) > 0)) return { ...none, openEnded };

  let whole = 0;
  while (isOnOrBefore(addMonthsClamped(start, whole + 2), bound)) whole += 1;
  const partStart = addMonthsClamped(start, whole + 1);
  const partDays = calendarDaysBetween(partStart, bound);
  const monthDays = calendarDaysBetween(partStart, addMonthsClamped(start, whole + 2));
  const months = roundCents(whole + partDays / monthDays);
  return { from: first, to: addCalendarDays(bound, -1), months, amount: roundCents(monthlyWage * months), openEnded };
}
