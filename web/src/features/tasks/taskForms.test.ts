import { describe, expect, test } from 'vitest';
import type { Task } from '../../shared/tasks';
import { isPreservationFormValid, newPreservationForm, preservationBody, renewalForm } from './preservationForm';
import { isTaskFormValid, newTaskForm, parseReminderDays, taskBody, taskFormOf } from './taskForm';

test.each([
  ['3，1 0 x 2.5', [3, 1, 0]],
  ['30,15,7,3,1', [30, 15, 7, 3, 1]],
  [' 7 ,, -1 ３ 1e0 ', [7, 1]],
  ['', []],
])('reminder text %j', (text, days) => {
  expect(parseReminderDays(text)).toEqual(days);
});

describe('the task form', () => {
  test('an edited estimate shows as 清单 and saves as checklist, with its offsets joined', () => {
    const form = taskFormOf({ id: 't', kind: 'estimate', title: '预计开庭', dueAt: '2026-05-01', reminderOffsets: [3, 1], note: null });
    expect(form).toEqual({ title: '预计开庭', kind: 'checklist', dueAt: '2026-05-01', remind: '3,1', note: '' });
    expect(taskBody(form).kind).toBe('checklist');
  });

  test.each([
    [{}, false],
    [{ title: '  ' }, false],
    [{ title: '交证据' }, true],
    [{ title: '交证据', kind: 'deadline' as const }, false],
    [{ title: '交证据', kind: 'deadline' as const, dueAt: '2026-05-01' }, true],
  ])('valid with %j: %s', (fields, valid) => {
    expect(isTaskFormValid({ ...newTaskForm(), ...fields })).toBe(valid);
  });

  test('the body trims and leaves out what is empty', () => {
    expect(taskBody({ title: ' 交证据 ', kind: 'checklist', dueAt: '', remind: 'x', note: '  ' })).toEqual({ kind: 'checklist', title: '交证据' });
    expect(taskBody({ title: '交证据', kind: 'deadline', dueAt: '2026-05-01', remind: '3 1', note: ' 带原件 ' })).toEqual({
      kind: 'deadline',
      title: '交证据',
      dueAt: '2026-05-01',
      note: '带原件',
      remindDaysBefore: [3, 1],
    });
  });
});

describe('the preservation form', () => {
  const old = (fields: Partial<Task>): Task => ({ id: 'old', kind: 'deadline', origin: 'manual', status: 'pending', ...fields });

  test.each([
    ['【保全】查封', { measure: '查封', otherName: '' }],
    ['【保全】限制高消费', { measure: '其他', otherName: '限制高消费' }],
    ['【保全】', { measure: '其他', otherName: '' }],
  ])('renewing %s prefills its measure', (title, expected) => {
    expect(renewalForm(old({ title, dueAt: '2026-04-01' }))).toMatchObject(expected);
  });

  test('renewal keeps the offsets (or the default), notes where it continues from, and starts unconfirmed and undated', () => {
    expect(renewalForm(old({ title: '【保全】冻结', dueAt: '2026-04-01', reminderOffsets: [10, 2] }))).toEqual({
      measure: '冻结',
      otherName: '',
      dueAt: '',
      remind: '10,2',
      note: '续行自 2026-04-01',
      confirmed: false,
    });
    expect(renewalForm(old({ title: '【保全】冻结', dueAt: null }))).toMatchObject({ remind: '30,15,7,3,1', note: '' });
  });

  test.each([
    [{}, false],
    [{ dueAt: '2026-06-01' }, false],
    [{ dueAt: '2026-06-01', confirmed: true }, true],
    [{ dueAt: '2026-02-30', confirmed: true }, false],
    [{ dueAt: '2026-06-01', confirmed: true, measure: '其他' as const }, false],
    [{ dueAt: '2026-06-01', confirmed: true, measure: '其他' as const, otherName: '限高' }, true],
  ])('valid with %j: %s', (fields, valid) => {
    expect(isPreservationFormValid({ ...newPreservationForm(), ...fields })).toBe(valid);
  });

  test('the body always carries the reminder list, even empty', () => {
    const form = { ...newPreservationForm(), dueAt: '2026-06-01', confirmed: true, remind: '', note: ' (2026)粤01民初123号 ' };
    expect(preservationBody(form)).toEqual({
      kind: 'deadline',
      title: '【保全】冻结',
      dueAt: '2026-06-01',
      note: '(2026)粤01民初123号',
      remindDaysBefore: [],
    });
  });
});
