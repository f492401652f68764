// @vitest-environment node
import { expect, test } from 'vitest';
import { computeAnnualLeave, statutoryLeaveDays } from '../index';

test.each([
  [0, 0],
  [0.99, 0],
  [1, 5],
  [9.99, 5],
  [10, 10],
  [19.99, 10],
  [20, 15],
  [45, 15],
  [-1, 0],
  [Number.NaN, 0],
])('%d years of service give %d days', (years, days) => {
  expect(statutoryLeaveDays(years)).toBe(days);
});

// Daily wage = monthly wage ÷ 21.75: 8,700 gives 400, 10,000 gives 459.7701….
test.each([
  [{ totalServiceYears: 12, calendarDays: 200, takenDays: 1, monthlyWage: 8_700 }, [10, 5, 4, 400, 3_200]], // 200/365 × 10 = 5.47
  [{ totalServiceYears: 1, takenDays: 0, monthlyWage: 8_700 }, [5, 5, 5, 400, 4_000]],
  [{ totalServiceYears: 1, calendarDays: null, takenDays: 0, monthlyWage: 8_700 }, [5, 5, 5, 400, 4_000]],
  [{ totalServiceYears: 20, calendarDays: 73, takenDays: 0, monthlyWage: 8_700 }, [15, 3, 3, 400, 2_400]], // exactly 3
  [{ totalServiceYears: 20, calendarDays: 73, takenDays: 5, monthlyWage: 8_700 }, [15, 3, 0, 400, 0]],
  [{ totalServiceYears: 10, calendarDays: 400, takenDays: 2.5, monthlyWage: 10_000 }, [10, 10, 7.5, 459.77, 6_896.55]], // 15 × 459.7701…
  [{ totalServiceYears: 10, calendarDays: -5, takenDays: 0, monthlyWage: 8_700 }, [10, 0, 0, 400, 0]],
  [{ totalServiceYears: 10, takenDays: -2, monthlyWage: 8_700 }, [10, 10, 10, 400, 8_000]],
  [{ totalServiceYears: 0.5, takenDays: 0, monthlyWage: 8_700 }, [0, 0, 0, 400, 0]],
  [{ totalServiceYears: 12, takenDays: 0, monthlyWage: 0 }, [10, 10, 10, 0, 0]],
] as const)('%j: [statutory, entitled, unused, daily, pay] %j', (input, [statutoryDays, entitledDays, unusedDays, dailyWage, pay]) => {
  expect(computeAnnualLeave(input)).toEqual({ statutoryDays, entitledDays, unusedDays, dailyWage, pay });
});
