// @vitest-environment node
import { expect, test } from 'vitest';
import { computeOvertime } from '../index';

// Hourly wage = monthly wage ÷ 21.75 ÷ 8 = monthly wage ÷ 174.
test.each([
  // wage, [weekday, rest day, holiday] hours, expected
  [8_700, [10, 8, 8], { hourlyWage: 50, weekday: 750, restDay: 800, holiday: 1_200, total: 2_750 }],
  // 10,000 ÷ 174 = 57.4712…: 86.2068…, 114.9425…, 172.4137…
  [10_000, [1, 1, 1], { hourlyWage: 57.47, weekday: 86.21, restDay: 114.94, holiday: 172.41, total: 373.56 }],
  [8_700, [-5, 2, 0], { hourlyWage: 50, weekday: 0, restDay: 200, holiday: 0, total: 200 }],
  [8_700, [0.5, 0, 0], { hourlyWage: 50, weekday: 37.5, restDay: 0, holiday: 0, total: 37.5 }],
  [0, [10, 8, 8], { hourlyWage: 0, weekday: 0, restDay: 0, holiday: 0, total: 0 }],
  [-8_700, [10, 8, 8], { hourlyWage: 0, weekday: 0, restDay: 0, holiday: 0, total: 0 }],
  [Number.NaN, [10, 8, 8], { hourlyWage: 0, weekday: 0, restDay: 0, holiday: 0, total: 0 }],
] as const)('wage %d with hours %j', (monthlyWage, [weekdayHours, restDayHours, holidayHours], expected) => {
  expect(computeOvertime({ monthlyWage, weekdayHours, restDayHours, holidayHours })).toEqual(expected);
});
