import { expect, test } from 'vitest';
import { insightRows } from './InsightsWidget';
import { caseAvatar, recentCases } from './RecentCasesWidget';
import { recordValue } from './RecentRecordsWidget';

test.each([
  [{ kind: 'fee', amount: 5000 }, '¥5,000'],
  [{ kind: 'expense', amount: 12.5 }, '¥12.5'],
  [{ kind: 'work_log', minutes: 125 }, '2 小时 5 分'],
  [{ kind: 'work_log', minutes: 0 }, '0 分钟'],
  [{ kind: 'fee' }, ''],
  [{ kind: 'work_log' }, ''],
])('record value of %j', (record, value) => {
  expect(recordValue(record)).toBe(value);
});

test('the 30-day rows read the overview, missing figures as 0', () => {
  expect(
    insightRows({
      matters: { total: 3 },
      tasks: { done: 4, overdue: 1 },
      records: { minutes: 45, fees: 5000, expenses: 120.5 },
      documents: { created: 2 },
    }),
  ).toEqual([
    ['案件', '3 件'],
    ['任务', '4 已办 · 1 逾期'],
    ['工作时长', '45 分钟'],
    ['收费 / 支出', '¥5,000 / ¥120.5'],
    ['文书', '2 起草 · 0 出具'],
  ]);
});

test.each([
  ['(2024)张三诉李四', '张'],
  ['ABC 公司', '公'],
  ['XYZ', 'X'],
  ['', '案'],
])('avatar of %j', (name, letter) => {
  expect(caseAvatar(name)).toBe(letter);
});

test('recent cases are the five updated last', () => {
  const cases = Array.from({ length: 7 }, (_, i) => ({ id: `m${i}`, updatedAt: `2026-03-0${i + 1}T00:00:00Z` }));
  expect(recentCases(cases as never).map((item) => item.id)).toEqual(['m6', 'm5', 'm4', 'm3', 'm2']);
});
