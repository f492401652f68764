import { describe, expect, test } from 'vitest';
import { notesInOrder, noteOf } from './notes';
import { isWorkRecordFormValid, newWorkRecordForm, workRecordBody, workRecordFormOf } from './workRecordForm';
import { moneyLabel, workRecordOf } from './workRecords';

test.each([
  [5000, '¥ 5,000.00'],
  [120.5, '¥ 120.50'],
  [1234567.891, '¥ 1,234,567.89'],
  [0, '¥ 0.00'],
  [undefined, '¥ 0.00'],
])('money of %j: %s', (amount, label) => {
  expect(moneyLabel(amount)).toBe(label);
});

describe('the work-record form', () => {
  test('a new record is time spent today, billable', () => {
    expect(newWorkRecordForm(new Date(2026, 2, 5, 23, 30))).toEqual({
      kind: 'work_log',
      date: '2026-03-05',
      minutes: '',
      amount: '',
      description: '',
      billable: true,
    });
  });

  test('switching 工时 to 收费 keeps the typed minutes in the form but sends only the amount', () => {
    const form = { ...newWorkRecordForm(new Date(2026, 2, 5)), minutes: '90', description: ' 阅卷 ' };
    expect(workRecordBody(form)).toEqual({ kind: 'work_log', occurredAt: '2026-03-05T00:00:00.000Z', description: '阅卷', billable: true, minutes: 90 });
    const fee = { ...form, kind: 'fee', amount: '5000', billable: false };
    expect(fee.minutes).toBe('90');
    expect(workRecordBody(fee)).toEqual({ kind: 'fee', occurredAt: '2026-03-05T00:00:00.000Z', description: '阅卷', billable: false, amount: 5000 });
  });

  test.each([
    [{ minutes: '90', description: '阅卷' }, true],
    [{ minutes: '0', description: '阅卷' }, false],
    [{ minutes: '', amount: '500', description: '阅卷' }, false],
    [{ minutes: '90', description: '  ' }, false],
    [{ minutes: '90', description: '阅卷', date: '' }, false],
    [{ kind: 'fee', amount: '5000', description: '代理费' }, true],
    [{ kind: 'expense', amount: '-3', description: '复印' }, false],
    [{ kind: 'expense', amount: 'abc', description: '复印' }, false],
  ])('valid with %j: %s', (fields, valid) => {
    expect(isWorkRecordFormValid({ ...newWorkRecordForm(new Date(2026, 2, 5)), ...fields })).toBe(valid);
  });

  test('editing starts from the record, its date the first ten characters', () => {
    const record = workRecordOf({ id: 'r', kind: 'fee', occurredAt: '2026-03-06T00:00:00.000Z', amount: 800, description: '咨询费', billable: false });
    expect(workRecordFormOf(record)).toEqual({ kind: 'fee', date: '2026-03-06', minutes: '', amount: '800', description: '咨询费', billable: false });
  });
});

test('a pinned old note is listed before an unpinned new one', () => {
  const notes = [
    noteOf({ id: 'new', text: '新', pinned: false, createdAt: '2026-03-06T08:00:00.000Z' }),
    noteOf({ id: 'old', text: '旧', pinned: true, createdAt: '2026-03-01T08:00:00.000Z' }),
    noteOf({ id: 'mid', text: '中', pinned: false, createdAt: '2026-03-03T08:00:00.000Z' }),
  ];
  expect(notesInOrder(notes).map((n) => n.id)).toEqual(['old', 'new', 'mid']);
});
