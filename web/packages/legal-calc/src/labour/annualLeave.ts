import { isPositive } from '../decimal';
import { roundCents } from '../amount';
import { PAY_DAYS_PER_MONTH } from './calculators';

export interface AnnualLeaveInput {
  totalServiceYears: number; // with every employer
  calendarDays?: number | null; // days with this employer this year; a whole year when absent
  takenDays: number;
  monthlyWage: number;
}

export interface AnnualLeaveResult {
  statutoryDays: number;
  entitledDays: number;
  unusedDays: number;
  dailyWage: number;
  pay: number; // the 200 % owed on top of the normal wage
}

const DAYS_PER_YEAR = 365;

export function statutoryLeaveDays(serviceYears: number): number {
  if (serviceYears >= 20) return 15;
  if (serviceYears >= 10) return 10;
  if (serviceYears >= 1) return 5;
  return 0;
}

export function computeAnnualLeave({ totalServiceYears, calendarDays, takenDays, monthlyWage }: AnnualLeaveInput): AnnualLeaveResult {
  const statutoryDays = statutoryLeaveDays(totalServiceYears);
  const days = calendarDays ?? DAYS_PER_YEAR;
  // A part year gives whole days only; multiply first so that an exact share stays exact.
  const entitledDays = days >= DAYS_PER_YEAR ? statutoryDays : Math.floor(((isPositive(days) ? days : 0) * statutoryDays) / DAYS_PER_YEAR);
  const unusedDays = Math.max(entitledDays - (isPositive(takenDays) ? takenDays : 0), 0);
  const daily = isPositive(monthlyWage) ? monthlyWage / PAY_DAYS_PER_MONTH : 0;
  return { statutoryDays, entitledDays, unusedDays, dailyWage: roundCents(daily), pay: roundCents(unusedDays * daily * 2) };
}
