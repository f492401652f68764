// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { delayedPerformanceInterest, simpleInterest } from './index';

describe('interest', () => {
  test.each([
    [100_000, 3, 365, 3_000],
    [100_000, 3, 366, (3_000 * 366) / 365], // a leap year: 3,008.22 once rounded
    [100_000, 3.65, 1, 10],
    [100_000, 3, 0, 0],
    [0, 3, 365, 0],
    [100_000, 0, 365, 0],
    [100_000, -3, 365, 0],
    [100_000, 3, -10, 0],
    [Number.NaN, 3, 365, 0],
  ])('simple interest on %d at %d %% for %d days is %d', (principal, rate, days, expected) => {
    expect(simpleInterest(principal, rate, days)).toBeCloseTo(expected, 9);
  });

  test.each([
    [100_000, 100, 1_750],
    [10_000, 1, 1.75],
    [0, 100, 0],
    [100_000, 0, 0],
    [100_000, -1, 0],
  ])('delayed-performance interest on %d for %d days is %d', (amount, days, expected) => {
    expect(delayedPerformanceInterest(amount, days)).toBeCloseTo(expected, 9);
  });
});
