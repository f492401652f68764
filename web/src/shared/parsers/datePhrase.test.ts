import { describe, expect, test } from 'vitest';
import { formatDay } from '../dates';
import { findDatePhrase } from './datePhrase';

// A Wednesday.
const july15 = new Date(2026, 6, 15, 9, 30);

function found(text: string, now = july15) {
  const match = findDatePhrase(text, now);
  return match && { date: formatDay(match.date), text: match.text, index: match.index, deadline: match.deadline };
}

describe('findDatePhrase on Wednesday 15 July 2026', () => {
  test.each<[string, string, string]>([
    ['下周五', '2026-07-24', '下周五'],
    ['下下周三', '2026-07-29', '下下周三'],
    ['周一', '2026-07-20', '周一'],
    ['本周一', '2026-07-13', '本周一'],
    ['这周日', '2026-07-19', '这周日'],
    ['周三', '2026-07-15', '周三'],
    ['星期天', '2026-07-19', '星期天'],
    ['礼拜二', '2026-07-21', '礼拜二'],
    ['月底', '2026-07-31', '月底'],
    ['下月初', '2026-08-01', '下月初'],
    ['下个月末', '2026-08-31', '下个月末'],
    ['本月初', '2026-07-01', '本月初'],
    ['下个月3号', '2026-08-03', '下个月3号'],
    ['这个月二十日', '2026-07-20', '这个月二十日'],
    ['半个月内', '2026-07-30', '半个月内'],
    ['2个月后', '2026-09-15', '2个月后'],
    ['两周后', '2026-07-29', '两周后'],
    ['半天内', '2026-07-16', '半天内'],
    ['7.20', '2026-07-20', '7.20'],
    ['7/20', '2026-07-20', '7/20'],
    ['二〇二六年八月二日', '2026-08-02', '二〇二六年八月二日'],
    ['2025年3月5日', '2025-03-05', '2025年3月5日'],
    ['2025年，3月，5号', '2025-03-05', '2025年，3月，5号'],
    ['十二月三十一日', '2026-12-31', '十二月三十一日'],
    ['2026-08-01', '2026-08-01', '2026-08-01'],
    ['2026/8/1之后', '2026-08-01', '2026/8/1之后'],
    ['明天下午开庭', '2026-07-16', '明天'],
    ['大后天', '2026-07-18', '大后天'],
    ['前天', '2026-07-13', '前天'],
    ['昨日', '2026-07-14', '昨日'],
    ['今天之前', '2026-07-15', '今天之前'],
  ])('%s → %s', (text, date, phraseText) => {
    expect(found(text)).toMatchObject({ date, text: phraseText });
  });

  test.each<[string, boolean]>([
    ['3天内', true],
    ['半个月之内', true],
    ['下周一前', true],
    ['7.20之前', true],
    ['月底', false],
    ['2个月后', false],
    ['明天', false],
  ])('%s is a deadline: %s', (text, deadline) => {
    expect(found(text)?.deadline).toBe(deadline);
  });

  test('3天内 is 18 July', () => {
    expect(found('3天内')).toEqual({ date: '2026-07-18', text: '3天内', index: 0, deadline: true });
  });

  test.each([
    '3月',
    '打车花了6.5块',
    '开庭2.5小时',
    '代理费3.5万',
    '增长了3.5%',
    '1.5 亿',
    '6.5 元',
    '2.5个小时',
    '3.5 分',
    '2.5钟头',
    '版本1.2.3',
    '13.5',
    '2月30日',
    '1899年1月1日',
    '一二三四五六七八九十',
    '',
  ])('%s names no day', (text) => {
    expect(found(text)).toBeNull();
  });

  test.each<[string, string, string, number]>([
    // The earliest phrase wins, whatever pattern finds it.
    ['开庭2.5小时，7.20再开', '2026-07-20', '7.20', 8],
    ['后天或者明天', '2026-07-17', '后天', 0],
    ['在下周五之前交', '2026-07-24', '下周五之前', 1],
    // A number is never read from the middle of a longer one.
    ['第12.5.3条，7/21', '2026-07-21', '7/21', 9],
    // A phrase naming no real day is passed over whole.
    ['2月30日或3月1日', '2026-03-01', '3月1日', 6],
  ])('in %s the phrase is on %s', (text, date, phraseText, index) => {
    expect(found(text)).toMatchObject({ date, text: phraseText, index });
  });
});

describe('findDatePhrase across month and year ends', () => {
  test.each<[string, Date, string | null]>([
    ['1个月后', new Date(2026, 0, 31), '2026-03-03'],
    ['1个月后', new Date(2028, 0, 31), '2028-03-02'],
    ['半个月后', new Date(2026, 0, 31), '2026-02-15'],
    ['下个月5号', new Date(2026, 11, 10), '2027-01-05'],
    ['下月初', new Date(2026, 11, 10), '2027-01-01'],
    ['下周一', new Date(2026, 11, 30), '2027-01-04'],
    ['明天', new Date(2026, 11, 31), '2027-01-01'],
    ['3.1', new Date(2026, 11, 31), '2026-03-01'],
    ['月底', new Date(2028, 1, 3), '2028-02-29'],
    ['下个月31号', new Date(2026, 7, 10), null],
    ['下个月30号', new Date(2026, 7, 10), '2026-09-30'],
    ['2月29日', new Date(2026, 7, 10), null],
    ['2月29日', new Date(2028, 7, 10), '2028-02-29'],
  ])('%s said on %s', (text, now, date) => {
    expect(found(text, now)?.date ?? null).toBe(date);
  });
});
