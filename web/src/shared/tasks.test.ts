import { describe, expect, test } from 'vitest';
import {
  containerTitle,
  firstBasis,
  isHearingTask,
  isOverdue,
  nextPendingByMatter,
  nextReminderAt,
  sortByDue,
  statusActions,
  type Task,
} from './tasks';

const TODAY = new Date(2026, 2, 10, 15, 30);
const task = (fields: Partial<Task> = {}): Task => ({ id: 't', status: 'pending', ...fields });

test('sortByDue orders by date text, undated last, equal dates in list order, and leaves the input alone', () => {
  const input = [task({ id: 'none' }), task({ id: 'b1', dueAt: '2026-03-02' }), task({ id: 'a', dueAt: '2026-03-01' }), task({ id: 'b2', dueAt: '2026-03-02' })];
  expect(sortByDue(input).map((t) => t.id)).toEqual(['a', 'b1', 'b2', 'none']);
  expect(input[0].id).toBe('none');
});

test('nextPendingByMatter skips tasks without a matter and keeps the earliest dated one', () => {
  const next = nextPendingByMatter([
    task({ id: 'a', matterId: null, dueAt: '2026-01-01' }),
    task({ id: 'b', matterId: 'm' }),
    task({ id: 'c', matterId: 'm', dueAt: '2026-02-01' }),
    task({ id: 'd', matterId: 'm', dueAt: '2026-01-15', status: 'done' }),
  ]);
  expect(Object.fromEntries(Object.entries(next).map(([k, v]) => [k, v.id]))).toEqual({ m: 'c' });
});

test.each([
  ['pending yesterday', task({ dueAt: '2026-03-09' }), true],
  ['pending today', task({ dueAt: '2026-03-10' }), false],
  ['done yesterday', task({ dueAt: '2026-03-09', status: 'done' }), false],
  ['undated', task(), false],
])('isOverdue: %s', (_name, given, overdue) => {
  expect(isOverdue(given, TODAY)).toBe(overdue);
});

test.each([
  [{ basis: [{ law: '民事诉讼法', article: '第一百七十一条' }, { law: '其他', article: '一' }] }, '民事诉讼法 第一百七十一条'],
  [{ basis: [{ law: ' 民法典 ', article: '' }] }, '民法典'],
  [{ basis: [] }, null],
  [null, null],
])('firstBasis of trace %j', (trace, expected) => {
  expect(firstBasis(task({ trace }))).toBe(expected);
});

test('nextReminderAt takes the earliest pending reminder of that task', () => {
  const reminders = [
    { id: 'r1', taskId: 't', status: 'pending', fireAt: '2026-03-12T09:00:00+08:00' },
    { id: 'r2', taskId: 't', status: 'sent', fireAt: '2026-03-01T09:00:00+08:00' },
    { id: 'r3', taskId: 't', status: 'pending', fireAt: '2026-03-11T09:00:00+08:00' },
    { id: 'r4', taskId: 'other', status: 'pending', fireAt: '2026-03-02T09:00:00+08:00' },
  ];
  expect(nextReminderAt(reminders, 't')).toBe('2026-03-11T09:00:00+08:00');
  expect(nextReminderAt(reminders, 'missing')).toBeNull();
});

test.each([
  ['pending', ['办理 done', '忽略 dismissed']],
  ['done', ['恢复 pending']],
  ['dismissed', ['恢复 pending']],
  ['cancelled', []],
])('statusActions of a %s task', (status, actions) => {
  expect(statusActions(task({ status })).map((a) => `${a.label} ${a.status}`)).toEqual(actions);
});

describe('containerTitle', () => {
  const matters = { m: '甲诉乙' };
  const workspaces = { w: '尽调' };
  test.each([
    [task({ matterId: 'm' }), '甲诉乙'],
    [task({ matterId: 'gone' }), '案件'],
    [task({ workspaceId: 'w' }), '尽调'],
    [task({ workspaceId: 'gone' }), '工作区'],
    [task(), '未关联案件'],
  ])('%j', (given, title) => {
    expect(containerTitle(given, matters, workspaces)).toBe(title);
  });
});

test.each([
  ['第一次开庭', true],
  ['庭审准备', true],
  ['参加庭前会议', true],
  ['提交证据', false],
])('isHearingTask(%s)', (title, hearing) => {
  expect(isHearingTask(task({ title }))).toBe(hearing);
});
