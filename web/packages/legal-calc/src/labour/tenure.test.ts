// @vitest-environment node
import { expect, test } from 'vitest';
import { serviceTenure, severanceFactor } from '../index';
import { describeInZones, localDay } from '../testing/zones';

describeInZones('serviceTenure', () => {
  // Both the first and the last day are worked days.
  test.each([
    ['2020-03-01', '2021-02-28', [1, 0, 0, 12], 1],
    ['2020-03-01', '2021-03-01', [1, 0, 1, 12], 1.5],
    ['2020-03-01', '2020-03-01', [0, 0, 1, 0], 0.5],
    ['2020-03-01', '2020-02-29', [0, 0, 0, 0], 0],
    ['2020-03-01', '2019-01-01', [0, 0, 0, 0], 0],
    ['2018-01-15', '2020-07-14', [2, 6, 0, 30], 3],
    ['2018-01-15', '2020-07-13', [2, 5, 29, 29], 2.5],
    ['2018-01-15', '2020-01-14', [2, 0, 0, 24], 2],
    ['2020-01-31', '2020-02-28', [0, 1, 0, 1], 0.5],
    ['2020-01-31', '2020-02-27', [0, 0, 28, 0], 0.5],
    ['2019-12-01', '2020-11-30', [1, 0, 0, 12], 1],
    ['2024-03-10', '2024-11-03', [0, 7, 25, 7], 1], // both of New York's changes
    ['2024-09-08', '2025-09-07', [1, 0, 0, 12], 1], // from Santiago's day without midnight
    ['1990-07-01', '2024-06-30', [34, 0, 0, 408], 34],
    ['no date', '2024-06-30', [0, 0, 0, 0], 0],
    ['2024-06-30', 'no date', [0, 0, 0, 0], 0],
  ] as const)('%s to %s: [years, months, days, totalMonths] %j, factor %d', (start, end, [years, months, days, totalMonths], factor) => {
    const tenure = serviceTenure(localDay(start), localDay(end, 17, 30));
    expect(tenure).toEqual({ years, months, days, totalMonths });
    expect(severanceFactor(tenure)).toBe(factor);
  });
});
