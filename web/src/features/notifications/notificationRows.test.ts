import { describe, expect, test } from 'vitest';
import { cleanTitle, groupRows, metaAndTone, rowOf, rowTime, summaryOf, type Notification } from './notificationRows';

const at = (text: string) => new Date(text);

describe('meta and tone', () => {
  test.each([
    ['due in two days', '到期日：2025-03-10（提醒于 3 天前）', '2025-03-08T10:00:00', { meta: '3月10日届满 · 还剩 2 天', tone: 'warning' }],
    ['due today', '到期日：2025-03-10（提醒于 3 天前）', '2025-03-10T23:00:00', { meta: '3月10日届满 · 今天到期', tone: 'danger' }],
    ['overdue', '到期日: 2025-03-10', '2025-03-12T08:00:00', { meta: '3月10日届满 · 已逾期 2 天', tone: 'danger' }],
    ['far away', '上诉期 到期日：2025-04-30', '2025-03-08T08:00:00', { meta: '4月30日届满 · 还剩 53 天', tone: '' }],
    ['a reminder level', '提醒档位：7 天（每日）', '2025-03-08T08:00:00', { meta: '7 天', tone: '' }],
    ['a plain body', '  今日新增  2 个\n案件 (提醒于 昨天) ', '2025-03-08T08:00:00', { meta: '今日新增 2 个 案件', tone: '' }],
    ['no body', null, '2025-03-08T08:00:00', { meta: '', tone: '' }],
  ])('%s', (_name, body, now, expected) => {
    expect(metaAndTone(body, at(now))).toEqual(expected);
  });
});

describe('time of a row', () => {
  const now = at('2026-07-15T18:30:00');
  test.each([
    ['2026-07-15T09:05:00', '9:05'],
    ['2026-07-14T09:05:00', '昨天 9:05'],
    ['2026-07-12T09:05:00', '7月12日'],
    ['not a date', ''],
    ['', ''],
  ])('%s → %j', (createdAt, time) => {
    expect(rowTime(createdAt, now)).toBe(time);
  });
});

test.each([
  ['提醒：开庭准备', '开庭准备'],
  ['任务:  提交证据', '提交证据'],
  ['日报：', '日报：'],
  ['系统维护通知', '系统维护通知'],
])('title %j reads %j', (title, cleaned) => {
  expect(cleanTitle(title)).toBe(cleaned);
});

test.each([
  ['短', '短'],
  ['字'.repeat(80), '字'.repeat(80)],
  ['字'.repeat(81), `${'字'.repeat(80)}…`],
  ['😀'.repeat(81), `${'😀'.repeat(80)}…`],
])('summary of %#', (body, summary) => {
  expect(summaryOf(body)).toBe(summary);
});

test('rows are grouped by day as they come, a label seen again starting a new group', () => {
  const now = at('2026-07-15T18:30:00');
  const make = (id: string, createdAt: string): Notification => ({ id, kind: 'system', title: id, body: null, createdAt, readAt: null });
  const rows = [
    make('a', '2026-07-15T09:05:00'),
    make('b', '2026-07-15T08:00:00'),
    make('c', '2026-07-14T23:00:00'),
    make('d', '2026-07-12T09:05:00'),
    make('e', '2026-07-09T09:05:00'),
    make('f', '2026-06-30T09:05:00'),
    make('g', 'bad'),
    make('h', '2026-07-15T07:00:00'),
  ].map((n) => rowOf(n, now));
  expect(groupRows(rows, now).map((g) => [g.label, g.rows.map((r) => r.notification.id).join('')])).toEqual([
    ['今天', 'ab'],
    ['昨天', 'c'],
    ['本周更早', 'de'],
    ['6月', 'f'],
    ['更早', 'g'],
    ['今天', 'h'],
  ]);
});
