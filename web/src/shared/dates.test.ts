import { afterAll, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  addDays,
  addMonths,
  countdownLabel,
  dateTimeLabel,
  dayLabel,
  daysBetween,
  daysLeftLabel,
  daysUntil,
  formatDay,
  monthDay,
  monthGrid,
  monthLabel,
  parseDay,
  weekStart,
  weekdayLabel,
} from './dates';

// Dates in the tables below are built when this module loads, so the zone is fixed first.
const originalTz = process.env.TZ;
process.env.TZ = 'Asia/Shanghai';

beforeEach(() => {
  process.env.TZ = 'Asia/Shanghai';
});

afterAll(() => {
  process.env.TZ = originalTz;
});

describe('parseDay', () => {
  test.each([
    ['2025-03-10', '2025-03-10'],
    ['2025-03-10T23:59:00+08:00', '2025-03-10'],
    ['2024-02-29', '2024-02-29'],
    ['', null],
    [null, null],
    ['2025-3-10', null],
    ['10/03/2025', null],
    [' 2025-03-10', null],
    ['2025-02-30', null],
  ])('%j -> %j', (text, expected) => {
    const day = parseDay(text);
    expect(day === null ? null : formatDay(day)).toBe(expected);
  });
});

describe('days until a wire date', () => {
  test.each([
    ['2025-03-10T23:59:00+08:00', 0, '今天到期', 'D-0'],
    ['2025-03-09', -1, '已逾期 1 天', '已逾期 1 天'],
    ['2025-03-13', 3, '还剩 3 天', 'D-3'],
    ['2026-03-10', 365, '还剩 365 天', 'D-365'],
    ['不是日期', null, '待确认', '待确认'],
  ])('%s seen on 2025-03-10', (text, days, left, countdown) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2025, 2, 10, 22, 30));
    const n = daysUntil(text);
    expect(n).toBe(days);
    expect(daysLeftLabel(n)).toBe(left);
    expect(countdownLabel(n)).toBe(countdown);
  });
});

test('daysBetween counts calendar days across a daylight-saving change', () => {
  process.env.TZ = 'Europe/Berlin';
  // 30 March 2025 has 23 hours in Berlin, 26 October 2025 has 25.
  expect(daysBetween(new Date(2025, 2, 31), new Date(2025, 2, 30))).toBe(1);
  expect(daysBetween(new Date(2025, 2, 31, 0, 30), new Date(2025, 2, 29, 23, 0))).toBe(2);
  expect(daysBetween(new Date(2025, 9, 26), new Date(2025, 9, 27))).toBe(-1);
  expect(formatDay(addDays(new Date(2025, 2, 29), 2))).toBe('2025-03-31');
});

describe('labels', () => {
  test.each([
    ['dayLabel', () => dayLabel('2025-03-05'), '3月5日'],
    ['dayLabel of a date-time', () => dayLabel('2025-12-31T10:00:00Z'), '12月31日'],
    ['dayLabel of an unparsable text', () => dayLabel('下周一'), '下周一'],
    ['dayLabel of an empty text', () => dayLabel(''), ''],
    ['dayLabel of none', () => dayLabel(null), ''],
    ['dateTimeLabel of a local time', () => dateTimeLabel('2025-03-05T08:07:00'), '3月5日 08:07'],
    ['dateTimeLabel of an offset time', () => dateTimeLabel('2025-03-05T00:07:00Z'), '3月5日 08:07'],
    ['dateTimeLabel of a bare day', () => dateTimeLabel('2025-03-05'), '3月5日 00:00'],
    ['dateTimeLabel of an unparsable text', () => dateTimeLabel('昨天下午'), '昨天下午'],
    ['dateTimeLabel of none', () => dateTimeLabel(undefined), ''],
    ['monthDay', () => monthDay(new Date(2025, 2, 5, 8, 7)), '3月5日'],
    ['weekday of a Sunday', () => weekdayLabel(new Date(2025, 2, 9)), '周日'],
    ['weekday of a Monday', () => weekdayLabel(new Date(2025, 2, 10)), '周一'],
    ['weekday of a Saturday', () => weekdayLabel(new Date(2025, 2, 15)), '周六'],
    ['monthLabel', () => monthLabel(new Date(2025, 0, 31)), '2025年1月'],
    ['addMonths from a month end', () => formatDay(addMonths(new Date(2025, 0, 31), 1)), '2025-02-01'],
    ['addMonths backwards over a year', () => formatDay(addMonths(new Date(2025, 0, 15), -2)), '2024-11-01'],
    ['weekStart of a Sunday', () => formatDay(weekStart(new Date(2025, 2, 9))), '2025-03-03'],
    ['weekStart of a Monday', () => formatDay(weekStart(new Date(2025, 2, 10, 15))), '2025-03-10'],
  ])('%s', (_name, run, expected) => {
    expect(run()).toBe(expected);
  });
});

test.each([[new Date(2025, 2, 1)], [new Date(2025, 2, 17)], [new Date(2025, 2, 31, 23, 59)]])(
  'monthGrid of %s covers 24 February to 6 April 2025',
  (day) => {
    const grid = monthGrid(day);
    expect(grid).toHaveLength(6);
    const days = grid.flat().map(formatDay);
    expect(grid.every((row) => row.length === 7)).toBe(true);
    expect(days[0]).toBe('2025-02-24');
    expect(days[41]).toBe('2025-04-06');
    for (let i = 1; i < days.length; i++) {
      expect(daysBetween(grid.flat()[i], grid.flat()[i - 1])).toBe(1);
    }
  },
);
