// @vitest-environment node
import { expect, test } from 'vitest';
import { computeDoubleWage } from '../index';
import { dayAndTime, describeInZones, localDay, midnightOf } from '../testing/zones';

describeInZones('computeDoubleWage', () => {
  test.each([
    // start, until, wage, from, to, months, amount, openEnded
    ['2025-01-01', '2025-06-15', 10_000, '2025-02-01', '2025-06-14', 4.47, 44_700, false], // 4 + 14/30
    ['2025-01-01', '2025-12-31', 10_000, '2025-02-01', '2025-12-30', 10.97, 109_700, false], // 10 + 30/31
    ['2025-01-01', '2026-01-01', 10_000, '2025-02-01', '2025-12-31', 11, 110_000, true],
    ['2025-01-01', '2027-05-01', 10_000, '2025-02-01', '2025-12-31', 11, 110_000, true],
    ['2025-01-01', '2025-02-02', 10_000, '2025-02-01', '2025-02-01', 0.04, 400, false], // 1/28
    ['2024-01-31', '2024-03-15', 10_000, '2024-02-29', '2024-03-14', 0.48, 4_800, false], // 15/31
    ['2024-08-08', '2024-10-20', 10_000, '2024-09-08', '2024-10-19', 1.39, 13_900, false], // 1 + 12/31, from Santiago's day without midnight
    ['2024-02-10', '2024-04-10', 7_000, '2024-03-10', '2024-04-09', 1, 7_000, false], // over New York's spring change
    ['2025-01-01', '2025-02-01', 10_000, null, null, 0, 0, false],
    ['2025-01-01', '2025-01-20', 10_000, null, null, 0, 0, false],
    ['2025-01-01', '2024-12-01', 10_000, null, null, 0, 0, false],
    ['2025-01-01', '2026-01-01', 0, null, null, 0, 0, false],
    ['no date', '2026-01-01', 10_000, null, null, 0, 0, false],
    ['2025-01-01', 'no date', 10_000, null, null, 0, 0, false],
  ] as const)('from %s until %s at %d: %s to %s, %d months, %d', (start, until, monthlyWage, from, to, months, amount, openEnded) => {
    const result = computeDoubleWage({ start: localDay(start), until: localDay(until), monthlyWage });
    expect({ ...result, from: dayAndTime(result.from), to: dayAndTime(result.to) }).toEqual({
      from: midnightOf(from),
      to: midnightOf(to),
      months,
      amount,
      openEnded,
    });
  });
});
