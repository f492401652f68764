import { describe, expect, test } from 'vitest';
import type { PayloadField } from '../../shared/events/trackEvents';
import { buildPayload, recordFormError, type FieldValues } from './recordForm';

const field = (key: string, label: string, extra: Partial<PayloadField> = {}): PayloadField => ({ key, label, description: null, type: 'string', required: false, ...extra });

const fields: PayloadField[] = [
  field('served', '已送达', { type: 'boolean', required: true }),
  field('court', '法院', { required: true }),
  field('hearingDate', '开庭日期', { format: 'date' }),
  field('deadline', '截止日', { format: 'date' }),
  field('evidenceDays', '举证天数', { type: 'integer' }),
  field('amount', '金额', { type: 'number' }),
  field('note', '备注'),
];

describe('the first failure wins', () => {
  test.each<[string, string, FieldValues, string | null]>([
    ['no date', '', { served: true, court: '朝阳法院' }, '请选择发生日期'],
    ['a date that does not exist', '2026-02-30', { served: true, court: '朝阳法院' }, '请选择发生日期'],
    ['a date with a time', '2026-03-05T10:00', { served: true, court: '朝阳法院' }, '请选择发生日期'],
    ['bad date beats a missing field', 'x', {}, '请选择发生日期'],
    ['an untouched required switch', '2026-03-05', { court: '朝阳法院' }, '请填写「已送达」'],
    ['a required switch left off', '2026-03-05', { served: false, court: '朝阳法院' }, null],
    ['a required text of blanks', '2026-03-05', { served: true, court: '  ' }, '请填写「法院」'],
    ['a missing field beats a bad date field', '2026-03-05', { served: true, hearingDate: '3月5日' }, '请填写「法院」'],
    ['a date field that is no date', '2026-03-05', { served: true, court: '朝阳法院', hearingDate: '2026-13-01' }, '「开庭日期」不是有效日期'],
    ['the first bad date field', '2026-03-05', { served: true, court: '朝阳法院', hearingDate: 'x', deadline: 'y' }, '「开庭日期」不是有效日期'],
    ['an empty optional date field', '2026-03-05', { served: true, court: '朝阳法院', hearingDate: ' ' }, null],
    ['all good', '2026-03-05', { served: true, court: '朝阳法院', hearingDate: '2026-04-01' }, null],
  ])('%s', (_case, date, values, error) => {
    expect(recordFormError(date, fields, values)).toBe(error);
  });
});

describe('payload building', () => {
  test('switches kept, texts trimmed, numbers converted, untouched and empty left out', () => {
    expect(
      buildPayload(fields, { served: false, court: ' 朝阳法院 ', hearingDate: '', evidenceDays: ' 15 ', amount: '12.5', note: '  ' }),
    ).toEqual({ served: false, court: '朝阳法院', evidenceDays: 15, amount: 12.5 });
  });

  test('a number field with text that is no number keeps the text', () => {
    expect(buildPayload(fields, { amount: '约五万' })).toEqual({ amount: '约五万' });
  });

  test.each<[string, FieldValues]>([
    ['nothing touched', {}],
    ['only empty optional fields', { note: '', hearingDate: ' ', amount: '' }],
    ['values of keys the event type does not have', { other: 'x' }],
  ])('%s gives no payload', (_case, values) => {
    expect(buildPayload(fields, values)).toBeUndefined();
  });
});
