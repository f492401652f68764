// @vitest-environment node
import { expect, test } from 'vitest';
import { computeNonCompete } from '../index';

test.each([
  [{ monthlyWage: 10_000, months: 36 }, { monthly: 3_000, floored: false, months: 24, overLimit: true, total: 72_000 }],
  [{ monthlyWage: 10_000, months: 24 }, { monthly: 3_000, floored: false, months: 24, overLimit: false, total: 72_000 }],
  [{ monthlyWage: 6_000, minimumWage: 2_500, months: 12 }, { monthly: 2_500, floored: true, months: 12, overLimit: false, total: 30_000 }],
  [{ monthlyWage: 10_000, minimumWage: 2_500, months: 12 }, { monthly: 3_000, floored: false, months: 12, overLimit: false, total: 36_000 }],
  [{ monthlyWage: 6_000, minimumWage: 1_800, months: 12 }, { monthly: 1_800, floored: false, months: 12, overLimit: false, total: 21_600 }],
  [{ monthlyWage: 6_000, minimumWage: 0, months: 12 }, { monthly: 1_800, floored: false, months: 12, overLimit: false, total: 21_600 }],
  [{ monthlyWage: 10_000, months: 1.5 }, { monthly: 3_000, floored: false, months: 1.5, overLimit: false, total: 4_500 }],
  [{ monthlyWage: 3_333.35, months: 3 }, { monthly: 1_000.01, floored: false, months: 3, overLimit: false, total: 3_000.03 }], // 1,000.005
  [{ monthlyWage: 10_000, months: -3 }, { monthly: 3_000, floored: false, months: 0, overLimit: false, total: 0 }],
  [{ monthlyWage: 0, months: 36 }, { monthly: 0, floored: false, months: 24, overLimit: true, total: 0 }],
])('%j', (input, expected) => {
  expect(computeNonCompete(input)).toEqual(expected);
});
