// @vitest-environment node
import { afterEach, expect, test, vi } from 'vitest';
import { parseDateInput } from './index';
import { dayAndTime, describeInZones, localDay, midnightOf } from './testing/zones';

// "now" as [date, hour]: a Wednesday afternoon, a Sunday, the last day of a year, New York's spring-change
// Sunday and Santiago's Sunday without midnight.
const WEDNESDAY = ['2026-08-05', 15] as const;
const SUNDAY = ['2026-08-09', 10] as const;
const NEW_YEARS_EVE = ['2026-12-31', 23] as const; // a Thursday
const SPRING_CHANGE = ['2024-03-10', 12] as const;
const NO_MIDNIGHT = ['2024-09-08', 12] as const;

describeInZones('parseDateInput', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test.each([
    ['今天', WEDNESDAY, '2026-08-05'],
    ['今日', WEDNESDAY, '2026-08-05'],
    ['明天', WEDNESDAY, '2026-08-06'],
    ['明日', WEDNESDAY, '2026-08-06'],
    ['后天', WEDNESDAY, '2026-08-07'],
    ['昨天', WEDNESDAY, '2026-08-04'],
    ['昨日', WEDNESDAY, '2026-08-04'],
    ['前天', WEDNESDAY, '2026-08-03'],
    [' 明天 ', WEDNESDAY, '2026-08-06'],
    ['本周一', WEDNESDAY, '2026-08-03'],
    ['这周三', WEDNESDAY, '2026-08-05'],
    ['本周日', WEDNESDAY, '2026-08-09'],
    ['本周天', WEDNESDAY, '2026-08-09'],
    ['下周一', WEDNESDAY, '2026-08-10'],
    ['下周六', WEDNESDAY, '2026-08-15'],
    ['下周日', WEDNESDAY, '2026-08-16'],
    ['下周日', SUNDAY, '2026-08-16'],
    ['本周一', SUNDAY, '2026-08-03'],
    ['今天', SUNDAY, '2026-08-09'],
    ['明天', NEW_YEARS_EVE, '2027-01-01'],
    ['下周一', NEW_YEARS_EVE, '2027-01-04'],
    ['明天', SPRING_CHANGE, '2024-03-11'],
    ['昨天', SPRING_CHANGE, '2024-03-09'],
    ['下周日', SPRING_CHANGE, '2024-03-17'],
    ['今天', NO_MIDNIGHT, '2024-09-08'],
    ['昨天', NO_MIDNIGHT, '2024-09-07'],
    ['2026年8月2日', WEDNESDAY, '2026-08-02'],
    ['2026.08.02', WEDNESDAY, '2026-08-02'],
    ['2026/8/2', WEDNESDAY, '2026-08-02'],
    ['2026-8-2', WEDNESDAY, '2026-08-02'],
    ['2026-08-02号', WEDNESDAY, '2026-08-02'],
    ['20260802', WEDNESDAY, '2026-08-02'],
    ['2024年2月29日', WEDNESDAY, '2024-02-29'],
    ['2024-09-08', WEDNESDAY, '2024-09-08'],
    ['0099-01-01', WEDNESDAY, '0099-01-01'],
    ['7月26', WEDNESDAY, '2026-07-26'],
    ['7月26日', WEDNESDAY, '2026-07-26'],
    ['7月26号', WEDNESDAY, '2026-07-26'],
    ['7-26', WEDNESDAY, '2026-07-26'],
    ['1/5', NEW_YEARS_EVE, '2026-01-05'],
  ])('%j read on %j is %s', (text, [nowDay, nowHour], expected) => {
    expect(dayAndTime(parseDateInput(text, localDay(nowDay, nowHour)))).toEqual(midnightOf(expected));
  });

  test.each([
    '',
    '   ',
    '2月30日',
    '2026-02-29',
    '20260230',
    '2026-13-01',
    '2026-00-10',
    '0-5',
    '7-32',
    '26-8-2',
    '202608021',
    '2026-08-02-1',
    '7月26日日',
    '上周一',
    '下周八',
    '下下周一',
    '大后天',
    'toString',
    '__proto__',
    '2026-08-02T00:00',
    '１２月１日',
  ])('%j is none', (text) => {
    expect(parseDateInput(text, localDay(...WEDNESDAY))).toBeNull();
  });

  test('without a moment it reads against the current one', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(localDay(SUNDAY[0], SUNDAY[1]));
    expect(dayAndTime(parseDateInput('明天'))).toEqual(midnightOf('2026-08-10'));
  });
});
