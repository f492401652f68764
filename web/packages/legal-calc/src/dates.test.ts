// @vitest-environment node
import { expect, test } from 'vitest';
import { addCalendarDays, addMonthsClamped, calendarDaysBetween, formatIsoDate, weekdayOf } from './index';
import { dayAndTime, describeInZones, localDay, midnightOf } from './testing/zones';

describeInZones('calendar arithmetic', () => {
  test.each([
    ['2024-08-02', 15, '2024-08-17'],
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-02-28', 1, '2023-03-01'],
    ['2024-12-31', 1, '2025-01-01'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2024-03-09', 2, '2024-03-11'], // across New York's spring change
    ['2024-11-02', 2, '2024-11-04'], // across New York's autumn change
    ['2024-09-07', 1, '2024-09-08'], // onto Santiago's day without midnight
    ['2024-09-07', 2, '2024-09-09'],
    ['2024-01-01', 366, '2025-01-01'],
  ])('%s + %d days = %s', (start, n, expected) => {
    expect(dayAndTime(addCalendarDays(localDay(start), n))).toEqual(midnightOf(expected));
  });

  test.each([
    ['2024-01-31', 1, '2024-02-29'],
    ['2023-01-31', 1, '2023-02-28'],
    ['2024-03-31', -1, '2024-02-29'],
    ['2024-08-31', 6, '2025-02-28'],
    ['2023-08-31', 6, '2024-02-29'],
    ['2024-11-30', 3, '2025-02-28'],
    ['2024-02-29', 12, '2025-02-28'],
    ['2024-05-15', 12, '2025-05-15'],
    ['2024-01-15', -13, '2022-12-15'],
    ['2024-12-15', 1, '2025-01-15'],
    ['2024-02-10', 1, '2024-03-10'], // New York's spring change
    ['2024-08-08', 1, '2024-09-08'], // Santiago's day without midnight
    ['2004-02-29', 240, '2024-02-29'],
  ])('%s + %d months = %s', (start, n, expected) => {
    expect(dayAndTime(addMonthsClamped(localDay(start), n))).toEqual(midnightOf(expected));
  });

  test('both keep the time of day', () => {
    const later = addCalendarDays(localDay('2024-03-09', 10, 30), 2);
    const nextMonth = addMonthsClamped(localDay('2024-10-31', 10, 30), 1);
    expect([later.getDate(), later.getHours(), later.getMinutes()]).toEqual([11, 10, 30]);
    expect([nextMonth.getMonth(), nextMonth.getDate(), nextMonth.getHours(), nextMonth.getMinutes()]).toEqual([10, 30, 10, 30]);
  });

  test.each([
    ['2024-01-01', 0, 0, '2025-01-01', 0, 0, 366],
    ['2024-03-09', 0, 0, '2024-03-11', 0, 0, 2],
    ['2024-03-11', 0, 0, '2024-03-09', 0, 0, -2],
    ['2024-11-02', 0, 0, '2024-11-04', 0, 0, 2],
    ['2024-09-07', 0, 0, '2024-09-09', 0, 0, 2],
    ['2024-02-28', 0, 0, '2024-03-01', 0, 0, 2],
    ['2023-02-28', 0, 0, '2023-03-01', 0, 0, 1],
    ['2024-08-02', 0, 0, '2024-08-02', 0, 0, 0],
    ['2024-03-09', 23, 59, '2024-03-10', 0, 1, 1],
    ['2024-03-10', 0, 1, '2024-03-10', 23, 59, 0],
    ['2024-11-03', 23, 30, '2024-11-03', 0, 30, 0],
  ])('%s %d:%d to %s %d:%d is %d days', (a, ah, am, b, bh, bm, expected) => {
    expect(calendarDaysBetween(localDay(a, ah, am), localDay(b, bh, bm))).toBe(expected);
  });

  test.each([
    ['2024-08-02', '周五'],
    ['2024-08-04', '周日'],
    ['2024-08-05', '周一'],
    ['2024-10-12', '周六'],
    ['2024-03-10', '周日'],
    ['2024-09-08', '周日'],
    ['2026-08-02', '周日'],
  ])('%s is %s', (iso, weekday) => {
    expect(weekdayOf(localDay(iso))).toBe(weekday);
  });

  test.each([
    ['2026-08-02', '2026-08-02'],
    ['2026-12-31', '2026-12-31'],
    ['0026-01-05', '0026-01-05'],
  ])('%s is written %s', (iso, text) => {
    expect(formatIsoDate(localDay(iso, 18, 45))).toBe(text);
  });
});

test('a date that is not valid gives empty texts and no number of days', () => {
  const invalid = new Date(Number.NaN);
  expect([formatIsoDate(invalid), weekdayOf(invalid)]).toEqual(['', '']);
  expect(calendarDaysBetween(invalid, new Date())).toBeNaN();
  expect(addCalendarDays(invalid, 1).getTime()).toBeNaN();
  expect(addMonthsClamped(new Date(), Number.NaN).getTime()).toBeNaN();
});
