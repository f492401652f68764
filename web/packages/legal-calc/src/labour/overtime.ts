import { isPositive } from '../decimal';
import { roundCents } from '../amount';
import { PAY_DAYS_PER_MONTH, WORK_HOURS_PER_DAY } from './calculators';

export interface OvertimeInput {
  monthlyWage: number;
  weekdayHours: number;
  restDayHours: number;
  holidayHours: number;
}

export interface OvertimeResult {
  hourlyWage: number;
  weekday: number; // 150 %
  restDay: number; // 200 %
  holiday: number; // 300 %
  total: number;
}

function hoursOf(value: number): number {
  return isPositive(value) ? value : 0;
}

export function computeOvertime({ monthlyWage, weekdayHours, restDayHours, holidayHours }: OvertimeInput): OvertimeResult {
  if (!isPositive(monthlyWage)) return { hourlyWage: 0, weekday: 0, restDay: 0, holiday: 0, total: 0 };
  const hourly = monthlyWage / PAY_DAYS_PER_MONTH / WORK_HOURS_PER_DAY;
  const weekday = roundCents(1.5 * hourly * hoursOf(weekdayHours));
  const restDay = roundCents(2 * hourly * hoursOf(restDayHours));
  const holiday = roundCents(3 * hourly * hoursOf(holidayHours));
  return { hourlyWage: roundCents(hourly), weekday, restDay, holiday, total: roundCents(weekday + restDay + holiday) };
}
