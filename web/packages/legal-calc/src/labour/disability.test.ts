// @vitest-environment node
import { expect, test } from 'vitest';
import { computeDisability } from '../index';

test.each([
  [{ grade: 10, monthlyWage: 3_000, localAverageWage: 10_000 }, { grade: 10, months: 7, base: 6_000, capped: 'low', amount: 42_000, allowanceRate: null, allowance: 0 }],
  [{ grade: 1, monthlyWage: 40_000, localAverageWage: 10_000 }, { grade: 1, months: 27, base: 30_000, capped: 'high', amount: 810_000, allowanceRate: 90, allowance: 27_000 }],
  [{ grade: 2, monthlyWage: 8_000 }, { grade: 2, months: 25, base: 8_000, capped: null, amount: 200_000, allowanceRate: 85, allowance: 6_800 }],
  [{ grade: 3, monthlyWage: 8_000 }, { grade: 3, months: 23, base: 8_000, capped: null, amount: 184_000, allowanceRate: 80, allowance: 6_400 }],
  [{ grade: 4, monthlyWage: 8_000 }, { grade: 4, months: 21, base: 8_000, capped: null, amount: 168_000, allowanceRate: 75, allowance: 6_000 }],
  [{ grade: 5, monthlyWage: 8_000 }, { grade: 5, months: 18, base: 8_000, capped: null, amount: 144_000, allowanceRate: 70, allowance: 5_600 }],
  [{ grade: 6, monthlyWage: 8_000 }, { grade: 6, months: 16, base: 8_000, capped: null, amount: 128_000, allowanceRate: 60, allowance: 4_800 }],
  [{ grade: 7, monthlyWage: 8_000 }, { grade: 7, months: 13, base: 8_000, capped: null, amount: 104_000, allowanceRate: null, allowance: 0 }],
  [{ grade: 8, monthlyWage: 8_000 }, { grade: 8, months: 11, base: 8_000, capped: null, amount: 88_000, allowanceRate: null, allowance: 0 }],
  [{ grade: 9, monthlyWage: 8_000 }, { grade: 9, months: 9, base: 8_000, capped: null, amount: 72_000, allowanceRate: null, allowance: 0 }],
  [{ grade: 6.7, monthlyWage: 8_000 }, { grade: 6, months: 16, base: 8_000, capped: null, amount: 128_000, allowanceRate: 60, allowance: 4_800 }],
  // Exactly 300 % and exactly 60 % stay as they are.
  [{ grade: 10, monthlyWage: 30_000, localAverageWage: 10_000 }, { grade: 10, months: 7, base: 30_000, capped: null, amount: 210_000, allowanceRate: null, allowance: 0 }],
  [{ grade: 10, monthlyWage: 6_000, localAverageWage: 10_000 }, { grade: 10, months: 7, base: 6_000, capped: null, amount: 42_000, allowanceRate: null, allowance: 0 }],
  // The amount comes from the unrounded base: 3,333.335 × 27 = 90,000.045; × 90 % = 3,000.0015.
  [{ grade: 1, monthlyWage: 3_333.335 }, { grade: 1, months: 27, base: 3_333.34, capped: null, amount: 90_000.05, allowanceRate: 90, allowance: 3_000 }],
  [{ grade: 0, monthlyWage: 8_000 }, { grade: 0, months: 0, base: 0, capped: null, amount: 0, allowanceRate: null, allowance: 0 }],
  [{ grade: 11, monthlyWage: 8_000 }, { grade: 11, months: 0, base: 0, capped: null, amount: 0, allowanceRate: null, allowance: 0 }],
  [{ grade: 5, monthlyWage: 0 }, { grade: 5, months: 0, base: 0, capped: null, amount: 0, allowanceRate: null, allowance: 0 }],
  [{ grade: Number.NaN, monthlyWage: 8_000 }, { grade: 0, months: 0, base: 0, capped: null, amount: 0, allowanceRate: null, allowance: 0 }],
])('%j', (input, expected) => {
  expect(computeDisability(input)).toEqual(expected);
});
