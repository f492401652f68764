// @vitest-environment node
import { expect, test } from 'vitest';
import { computeSeverance, type SeveranceMode } from '../index';
import { describeInZones, localDay } from '../testing/zones';

const FIFTEEN_YEARS = ['2009-07-01', '2024-06-30'] as const;
const TWO_AND_A_HALF_YEARS = ['2018-01-15', '2020-07-14'] as const;
const ONE_DAY = ['2024-08-02', '2024-08-02'] as const;

interface Row {
  name: string;
  period: readonly [string, string];
  wage: number;
  average?: number;
  mode?: SeveranceMode;
  expected: { factor: number; base: number; capped: boolean; yearsCapped: boolean; severance: number; notice: number; total: number };
}

const ROWS: Row[] = [
  {
    name: 'both caps: three averages for twelve years',
    period: FIFTEEN_YEARS,
    wage: 40_000,
    average: 10_000,
    expected: { factor: 12, base: 30_000, capped: true, yearsCapped: true, severance: 360_000, notice: 0, total: 360_000 },
  },
  {
    name: 'N+1 adds the uncapped wage',
    period: FIFTEEN_YEARS,
    wage: 40_000,
    average: 10_000,
    mode: 'N+1',
    expected: { factor: 12, base: 30_000, capped: true, yearsCapped: true, severance: 360_000, notice: 40_000, total: 400_000 },
  },
  {
    name: '2N doubles',
    period: FIFTEEN_YEARS,
    wage: 40_000,
    average: 10_000,
    mode: '2N',
    expected: { factor: 12, base: 30_000, capped: true, yearsCapped: true, severance: 360_000, notice: 0, total: 720_000 },
  },
  {
    name: 'the wage cap alone',
    period: TWO_AND_A_HALF_YEARS,
    wage: 40_000,
    average: 10_000,
    expected: { factor: 3, base: 30_000, capped: true, yearsCapped: false, severance: 90_000, notice: 0, total: 90_000 },
  },
  {
    name: 'exactly three averages is not above them: no cap on wage or years',
    period: FIFTEEN_YEARS,
    wage: 30_000,
    average: 10_000,
    expected: { factor: 15, base: 30_000, capped: false, yearsCapped: false, severance: 450_000, notice: 0, total: 450_000 },
  },
  {
    name: 'no average: no caps',
    period: FIFTEEN_YEARS,
    wage: 40_000,
    expected: { factor: 15, base: 40_000, capped: false, yearsCapped: false, severance: 600_000, notice: 0, total: 600_000 },
  },
  {
    name: 'an average of 0 counts as none',
    period: TWO_AND_A_HALF_YEARS,
    wage: 8_000,
    average: 0,
    expected: { factor: 3, base: 8_000, capped: false, yearsCapped: false, severance: 24_000, notice: 0, total: 24_000 },
  },
  {
    name: 'one day is half a month, an exact half cent rounds up',
    period: ONE_DAY,
    wage: 3_333.33,
    expected: { factor: 0.5, base: 3_333.33, capped: false, yearsCapped: false, severance: 1_666.67, notice: 0, total: 1_666.67 },
  },
  {
    name: 'N+1 sums the rounded parts',
    period: ONE_DAY,
    wage: 3_333.33,
    mode: 'N+1',
    expected: { factor: 0.5, base: 3_333.33, capped: false, yearsCapped: false, severance: 1_666.67, notice: 3_333.33, total: 5_000 },
  },
  {
    name: '2N doubles the rounded severance',
    period: ONE_DAY,
    wage: 3_333.33,
    mode: '2N',
    expected: { factor: 0.5, base: 3_333.33, capped: false, yearsCapped: false, severance: 1_666.67, notice: 0, total: 3_333.34 },
  },
];

const ZERO = { factor: 0, base: 0, capped: false, yearsCapped: false, severance: 0, notice: 0, total: 0 };

describeInZones('computeSeverance', () => {
  test.each(ROWS)('$name', ({ period: [start, end], wage, average, mode, expected }) => {
    const { tenure: _tenure, ...result } = computeSeverance({ start: localDay(start), end: localDay(end), monthlyWage: wage, localAverageWage: average, mode });
    expect(result).toEqual(expected);
  });

  test.each([
    ['no wage', TWO_AND_A_HALF_YEARS, 0, { years: 2, months: 6, days: 0, totalMonths: 30 }],
    ['a wage that is not a number', TWO_AND_A_HALF_YEARS, Number.NaN, { years: 2, months: 6, days: 0, totalMonths: 30 }],
    ['an end before the start', ['2024-08-02', '2024-08-01'] as const, 10_000, { years: 0, months: 0, days: 0, totalMonths: 0 }],
  ] as const)('%s gives zeros with the tenure', (_name, [start, end], wage, tenure) => {
    expect(computeSeverance({ start: localDay(start), end: localDay(end), monthlyWage: wage, mode: 'N+1' })).toEqual({ tenure, ...ZERO });
  });
});
