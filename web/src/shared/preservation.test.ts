import { describe, expect, test } from 'vitest';
import { formatDay, addDays } from './dates';
import { isPreservationTask, preservationByMatter, preservationLevel } from './preservation';
import type { Task } from './tasks';

const TODAY = new Date(2026, 2, 10, 15, 30);
const dueIn = (days: number) => formatDay(addDays(TODAY, days));

const preservation = (id: string, days: number | null, fields: Partial<Task> = {}): Task => ({
  id,
  matterId: 'm-1',
  kind: 'deadline',
  origin: 'manual',
  title: '【保全】冻结',
  status: 'pending',
  dueAt: days === null ? null : dueIn(days),
  ...fields,
});

describe('preservationLevel', () => {
  test.each([
    ['yesterday', -1, 'overdue'],
    ['today', 0, 'urgent'],
    ['in 7 days', 7, 'urgent'],
    ['in 8 days', 8, 'warn'],
    ['in 30 days', 30, 'warn'],
    ['in 31 days', 31, null],
  ])('a deadline due %s', (_name, days, level) => {
    const alert = preservationLevel(preservation('t', days), TODAY);
    expect(alert && [alert.level, alert.days]).toEqual(level === null ? null : [level, days]);
  });

  test.each([
    ['undated', preservation('t', null)],
    ['done', preservation('t', 1, { status: 'done' })],
    ['derived by a rule', preservation('t', 1, { origin: 'rule' })],
    ['not a deadline', preservation('t', 1, { kind: 'checklist' })],
    ['without the marker', preservation('t', 1, { title: '续封申请' })],
  ])('no level for a task that is %s', (_name, task) => {
    expect(preservationLevel(task, TODAY)).toBeNull();
  });

  test('the marker must open the title', () => {
    expect(isPreservationTask(preservation('t', 1, { title: '提交【保全】材料' }))).toBe(false);
  });
});

test('preservationByMatter keeps the fewest days per matter, the first on a tie, and skips tasks without a matter', () => {
  const byMatter = preservationByMatter(
    [
      preservation('far', 20),
      preservation('tie-first', 5),
      preservation('tie-second', 5),
      preservation('out-of-range', 40, { matterId: 'm-2' }),
      preservation('other', 12, { matterId: 'm-3' }),
      preservation('loose', -3, { matterId: null }),
    ],
    TODAY,
  );
  expect(Object.fromEntries(Object.entries(byMatter).map(([matter, alert]) => [matter, [alert.task.id, alert.level, alert.days]]))).toEqual({
    'm-1': ['tie-first', 'urgent', 5],
    'm-3': ['other', 'warn', 12],
  });
});
