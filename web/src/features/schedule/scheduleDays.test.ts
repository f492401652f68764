import { describe, expect, test } from 'vitest';
import { addDays, formatDay, monthGrid } from '../../shared/dates';
import type { Task } from '../../shared/tasks';
import {
  containerGroups,
  dayHeading,
  listGroups,
  listHeading,
  moveBetweenLists,
  orderTasks,
  rangeOf,
  selectionAfterMonthChange,
  weekHeading,
} from './scheduleDays';

// A Wednesday afternoon: days are local dates, whatever the hour.
const TODAY = new Date(2026, 2, 11, 16, 45);
const dueIn = (days: number) => formatDay(addDays(TODAY, days));
const task = (id: string, fields: Partial<Task> = {}): Task => ({ id, matterId: 'm-1', title: id, kind: 'deadline', status: 'pending', ...fields });
const ids = (tasks: readonly Task[]) => tasks.map((t) => t.id);

describe('the days a range view loads', () => {
  const week = new Date(2026, 2, 9);
  test.each([
    ['today', { from: '2026-03-11', to: '2026-03-11' }],
    ['week', { from: '2026-03-09', to: '2026-03-15' }],
    ['month', { from: '2026-02-01', to: '2026-02-28' }],
  ] as const)('%s', (view, range) => {
    expect(rangeOf(view, TODAY, week, new Date(2026, 1, 1))).toEqual(range);
  });

  test('a leap February ends on the 29th', () => {
    expect(rangeOf('month', TODAY, week, new Date(2028, 1, 1)).to).toBe('2028-02-29');
  });
});

describe('the month grid', () => {
  test.each([
    ['June 2026, which starts on a Monday', new Date(2026, 5, 1), '2026-06-01', '2026-07-12'],
    ['March 2026, which starts on a Sunday', new Date(2026, 2, 1), '2026-02-23', '2026-04-05'],
  ])('%s has 42 days from %s', (_name, month, first, last) => {
    const days = monthGrid(month).flat().map(formatDay);
    expect(days).toHaveLength(42);
    expect(new Set(days).size).toBe(42);
    expect([days[0], days[41]]).toEqual([first, last]);
  });
});

describe('the day selected after a month change', () => {
  test.each([
    ['another month: its first day', new Date(2026, 3, 1), new Date(2026, 2, 11), '2026-04-01'],
    ['the current month: today', new Date(2026, 3, 1), new Date(2026, 3, 17), '2026-04-17'],
    ['back a year: the first day', new Date(2025, 3, 1), new Date(2026, 3, 17), '2025-04-01'],
  ])('%s', (_name, anchor, today, selected) => {
    expect(formatDay(selectionAfterMonthChange(anchor, today))).toBe(selected);
  });
});

describe('the lists', () => {
  test.each([
    ['due yesterday', -1, 'overdue'],
    ['due today', 0, 'next7'],
    ['due in 6 days', 6, 'next7'],
    ['due in 7 days', 7, null],
    ['undated', null, null],
  ])('a pending task %s', (_name, days, key) => {
    const groups = listGroups({ pending: [task('t', { dueAt: days === null ? null : dueIn(days) })], done: [], dismissed: [] }, TODAY);
    expect(groups.filter((group) => group.tasks.length > 0).map((group) => group.key)).toEqual(key ? [key] : []);
  });

  test('headings carry the hint only for the pending groups', () => {
    const groups = listGroups({ pending: [task('a', { dueAt: dueIn(2) })], done: [task('b', { status: 'done' })], dismissed: [] }, TODAY);
    expect(groups.map(listHeading)).toEqual(['最近 7 天 · 待办 · 1', '逾期 · 待办 · 0', '已完成 · 1', '已忽略 · 0']);
  });

  test('a task dismissed from a list leaves every list and ends the dismissed one', () => {
    const lists = { pending: [task('a'), task('b')], done: [task('c', { status: 'done' })], dismissed: [task('d', { status: 'dismissed' })] };
    const next = moveBetweenLists(lists, task('a', { status: 'dismissed' }));
    expect([ids(next.pending), ids(next.done), ids(next.dismissed)]).toEqual([['b'], ['c'], ['d', 'a']]);
    expect(next.dismissed[1].status).toBe('dismissed');
  });

  test('tasks group by case, then workspace, in order of first appearance; those without either last', () => {
    const groups = containerGroups([
      task('a', { matterId: null, workspaceId: null }),
      task('b', { matterId: 'm-2' }),
      task('c', { matterId: null, workspaceId: 'w-1' }),
      task('d', { matterId: 'm-1' }),
      task('e', { matterId: 'm-2' }),
    ]);
    expect(groups.map((group) => [group.key, ids(group.tasks)])).toEqual([
      ['matter:m-2', ['b', 'e']],
      ['workspace:w-1', ['c']],
      ['matter:m-1', ['d']],
      ['none', ['a']],
    ]);
  });
});

test('inside a day: due order, then pending before settled, ties in their order', () => {
  const ordered = orderTasks([
    task('late', { dueAt: '2026-03-12' }),
    task('done-early', { dueAt: '2026-03-10', status: 'done' }),
    task('undated'),
    task('early-1', { dueAt: '2026-03-10' }),
    task('early-2', { dueAt: '2026-03-10' }),
  ]);
  expect(ids(ordered)).toEqual(['early-1', 'early-2', 'late', 'undated', 'done-early']);
});

describe('headings', () => {
  test.each([
    ['today', TODAY, false, '3月11日 · 今天 · 2'],
    ['another day', new Date(2026, 2, 12), false, '3月12日 · 2'],
    ['today with its weekday', TODAY, true, '3月11日 周三 · 今天 · 2'],
    ['a Sunday with its weekday', new Date(2026, 2, 15), true, '3月15日 周日 · 2'],
  ])('of %s', (_name, day, withWeekday, heading) => {
    expect(dayHeading(day, TODAY, 2, withWeekday)).toBe(heading);
  });

  test.each([
    ['the current week', new Date(2026, 2, 9), '3月9日 – 3月15日 · 本周'],
    ['the next week', new Date(2026, 2, 16), '3月16日 – 3月22日'],
    ['a week across a month end', new Date(2026, 2, 30), '3月30日 – 4月5日'],
  ])('of %s', (_name, week, heading) => {
    expect(weekHeading(week, TODAY)).toBe(heading);
  });
});
