import { describe, expect, test } from 'vitest';
import {
  interestText,
  moneyText,
  obligationBody,
  obligationForm,
  obligationOf,
  obligationPatch,
  obligationValid,
  repaymentValid,
  summaryOf,
  titleBody,
  titleForm,
  type InterestSpec,
  type ObligationForm,
} from './executionModel';

const form = (fields: Partial<ObligationForm> = {}): ObligationForm => ({
  ...obligationForm([{ id: 't-1', kind: 'judgment', docNo: null, issuedBy: null, effectiveAt: null, summary: null, status: 'confirmed' }]),
  description: '支付货款',
  principal: '100000',
  ...fields,
});

describe('execution texts', () => {
  test.each<[InterestSpec | null, string]>([
    [null, '不计息'],
    [{ kind: 'none' }, '不计息'],
    [{ kind: 'fixed', annualRatePercent: 6, from: '2025-01-01' }, '年利率 6% · 自 2025-01-01'],
    [{ kind: 'fixed', annualRatePercent: 3.85, from: '2025-01-01', to: '2025-12-31' }, '年利率 3.85% · 自 2025-01-01 至 2025-12-31'],
    [{ kind: 'lpr', multiple: 1.5, from: '2024-06-01' }, 'LPR × 1.5 · 自 2024-06-01'],
    [{ kind: 'lpr', multiple: 4, from: '2024-06-01', to: '2025-06-01' }, 'LPR × 4 · 自 2024-06-01 至 2025-06-01'],
  ])('interest %j reads %s', (spec, text) => {
    expect(interestText(spec)).toBe(text);
  });

  test.each([
    [7013.7, '¥ 7,013.70'],
    [986.3, '¥ 986.30'],
    [0, '¥ 0.00'],
    [null, '¥ 0.00'],
    [1234567.891, '¥ 1,234,567.89'],
  ])('money %s reads %s', (value, text) => {
    expect(moneyText(value)).toBe(text);
  });
});

describe('obligation form', () => {
  test.each<[string, Partial<ObligationForm>, boolean]>([
    ['monetary without interest', {}, true],
    ['no title', { titleId: '' }, false],
    ['blank content', { description: '  ' }, false],
    ['no principal', { principal: '' }, false],
    ['zero principal', { principal: '0' }, false],
    ['fixed rate 0', { interestKind: 'fixed', rate: '0', from: '2025-01-01' }, false],
    ['fixed rate without start', { interestKind: 'fixed', rate: '6', from: '' }, false],
    ['fixed rate 6 from a date', { interestKind: 'fixed', rate: '6', from: '2025-01-01' }, true],
    ['lpr multiple 0', { interestKind: 'lpr', multiple: '0', from: '2025-01-01' }, false],
    ['lpr multiple 1', { interestKind: 'lpr', multiple: '1', from: '2025-01-01' }, true],
    ['non-monetary needs only title and content', { kind: 'non_monetary', principal: '' }, true],
  ])('%s', (_name, fields, valid) => {
    expect(obligationValid(form(fields))).toBe(valid);
  });

  test('a monetary body carries principal, fees and the interest terms', () => {
    expect(obligationBody(form({ fees: '2000', interestKind: 'fixed', rate: '6', from: '2025-01-01', delayFrom: '2025-02-01' }))).toEqual({
      titleId: 't-1',
      kind: 'monetary',
      description: '支付货款',
      delayFrom: '2025-02-01',
      principal: 100000,
      fees: 2000,
      interestSpec: { kind: 'fixed', annualRatePercent: 6, from: '2025-01-01' },
    });
  });

  test('an edit leaves out title and kind, adds the status and sends cleared fees as 0', () => {
    const obligation = obligationOf({ id: 'o-1', titleId: 't-1', kind: 'monetary', description: '支付货款', principal: 100000, fees: 2000, status: 'open', interestSpec: { kind: 'lpr', multiple: 2, from: '2025-01-01' } });
    const editing = obligationForm([], obligation);
    expect(editing).toMatchObject({ interestKind: 'lpr', multiple: '2', fees: '2000', rate: '' });
    expect(obligationPatch({ ...editing, fees: '', status: 'settled' })).toEqual({
      description: '支付货款',
      delayFrom: null,
      principal: 100000,
      fees: 0,
      interestSpec: { kind: 'lpr', multiple: 2, from: '2025-01-01' },
      status: 'settled',
    });
  });

  test('a non-monetary body has no money fields', () => {
    expect(obligationBody(form({ kind: 'non_monetary', description: ' 腾退房屋 ', delayFrom: '2025-01-01' }))).toEqual({
      titleId: 't-1', kind: 'non_monetary', description: '腾退房屋', delayFrom: null,
    });
  });
});

test('a title body trims texts and sends empty ones as null', () => {
  expect(titleBody({ ...titleForm(), docNo: ' (2026)京0105民初889号 ', issuedBy: '  ' })).toEqual({
    kind: 'judgment', docNo: '(2026)京0105民初889号', issuedBy: null, effectiveAt: null, summary: null,
  });
});

test.each([
  [{ obligationId: 'o-1', paidAt: '2025-03-02', amount: '10000', note: '' }, true],
  [{ obligationId: '', paidAt: '2025-03-02', amount: '10000', note: '' }, false],
  [{ obligationId: 'o-1', paidAt: '2025-03-02', amount: '0', note: '' }, false],
  [{ obligationId: 'o-1', paidAt: '', amount: '5', note: '' }, false],
])('repayment %j valid: %s', (repayment, valid) => {
  expect(repaymentValid(repayment)).toBe(valid);
});

test('the settlement keeps a balance per obligation id', () => {
  const summary = summaryOf({
    asOf: '2025-03-02',
    totals: { principal: 92986.3, interest: 0, fees: 0, paid: 10000, total: 92986.3 },
    obligations: [{ obligation: { id: 'o-1' }, balance: { total: 92986.3, principal: 92986.3, paidFees: 2000, paidInterest: 986.3, paidPrincipal: 7013.7 } }],
  });
  expect(summary.balances['o-1']).toMatchObject({ paidFees: 2000, paidInterest: 986.3, paidPrincipal: 7013.7, accruedInterest: 0 });
  expect(summary.totals.paid).toBe(10000);
});
