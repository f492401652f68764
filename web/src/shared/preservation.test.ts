import { afterEach, describe, expect, test } from 'vitest';
import { formatDay, addDays } from './dates';
import {
  isPreservationTask,
  isRenewalMarked,
  mostUrgentPreservation,
  preservationAlert,
  preservationByMatter,
  preservationLevel,
  preservationMeasure,
  preservationTitle,
  renewalSubmittedBody,
} from './preservation';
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

test('mostUrgentPreservation and preservationAlert take the fewest days, the first on a tie, across matters', () => {
  const tasks = [
    preservation('later', 12),
    preservation('tie-first', 5, { matterId: 'm-2' }),
    preservation('tie-second', 5),
    preservation('done', -2, { status: 'done' }),
  ];
  expect(mostUrgentPreservation(tasks, TODAY)?.task.id).toBe('tie-first');
  expect(preservationAlert(tasks, TODAY)).toMatchObject({ matterId: 'm-2', alert: { level: 'urgent', days: 5 } });
  expect(preservationAlert([preservation('far', 31)], TODAY)).toBeNull();
});

test.each([
  ['【保全】冻结', '冻结'],
  ['【保全】 限制高消费 ', '限制高消费'],
  ['【保全】', null],
])('the measure of %s', (title, measure) => {
  expect(preservationMeasure(preservation('t', 1, { title }))).toBe(measure);
});

test.each([
  ['查封', '', '【保全】查封'],
  ['其他', ' 限制高消费 ', '【保全】限制高消费'],
  ['其他', '  ', '【保全】保全措施'],
] as const)('the title of a new %s deadline named %j', (measure, name, title) => {
  expect(preservationTitle(measure, name)).toBe(title);
});

describe('marking a renewal as submitted', () => {
  const originalTz = process.env.TZ;
  afterEach(() => {
    process.env.TZ = originalTz;
  });

  test('at 02:00 in China the marker carries the local date, not the UTC one', () => {
    process.env.TZ = 'Asia/Shanghai';
    const earlyMorning = new Date('2026-03-10T02:00:00+08:00');
    const task = preservation('t', 20, { note: '(2026)粤01民初123号', reminderOffsets: [10, 1] });
    expect(renewalSubmittedBody(task, earlyMorning)).toEqual({
      kind: 'deadline',
      title: '【保全】冻结',
      dueAt: task.dueAt,
      note: '已提交续行申请（2026-03-10）\n(2026)粤01民初123号',
      remindDaysBefore: [10, 1],
    });
  });

  test('without a note or offsets: the marker alone and the default reminders; then it counts as marked', () => {
    const task = preservation('t', 20, { note: null });
    const body = renewalSubmittedBody(task, TODAY);
    expect(body.note).toBe('已提交续行申请（2026-03-10）');
    expect(body.remindDaysBefore).toEqual([30, 15, 7, 3, 1]);
    expect(isRenewalMarked(task)).toBe(false);
    expect(isRenewalMarked({ ...task, note: body.note })).toBe(true);
  });
});
