import { describe, expect, test } from 'vitest';
import { buildSchemaFields, initialValues, validateInputs, type FormValues } from './schemaFields';

// One schema with every kind of field the page knows, and some it must drop.
const SCHEMA = {
  type: 'object',
  required: ['principal', 'startDate', 'age', 'death', 'loans'],
  properties: {
    principal: { type: 'number', description: '本金（元）' },
    startDate: { type: 'string', format: 'date', description: '起息日' },
    age: { type: 'integer' },
    region: { type: 'string', description: '地区', default: '北京' },
    capAtFourTimesLpr: { type: 'boolean', default: true },
    deduct: { type: ['number', 'null'], description: '扣除（元）' },
    rate: {
      oneOf: [
        { type: 'object', required: ['kind', 'annualRate'], properties: { kind: { const: 'fixed' }, annualRate: { type: 'number', description: '年利率（%）' } } },
        { type: 'object', properties: { kind: { const: 'lpr' }, multiple: { type: 'number', description: 'LPR 倍数', default: 1 } } },
        { type: 'object', properties: { kind: { type: 'string' }, other: { type: 'number' } } },
      ],
    },
    style: { oneOf: [{ type: 'object', properties: { name: { type: 'string' } } }, { type: 'string' }] },
    disability: { type: 'object', properties: { grade: { type: 'integer', description: '伤残等级' }, extra: { type: 'object', properties: {} } } },
    death: { type: 'object', description: '死亡', required: ['averageMonthlyWage'], properties: { averageMonthlyWage: { type: 'number' } } },
    loans: {
      type: 'array',
      description: '借款',
      items: { type: 'object', required: ['principal'], properties: { principal: { type: 'number', description: '本金（元）' }, note: { type: 'string' } } },
    },
    dependents: { type: 'array', items: { type: 'object', properties: { age: { type: 'integer', description: '年龄' } } } },
    tags: { type: 'array', items: { type: 'string' } },
    options: { type: 'object' },
  },
};

const fields = buildSchemaFields(SCHEMA);
const filled = (): FormValues => ({
  ...initialValues(fields),
  principal: ' 100000 ',
  startDate: '2024-01-01',
  age: '30',
  loans: [{ principal: '5000', note: '' }],
});

describe('schema fields', () => {
  test('every kind of property becomes its field, in schema order; unusable ones are dropped', () => {
    expect(fields.map((f) => [f.type, f.key, f.label, f.required])).toEqual([
      ['scalar', 'principal', '本金（元）', true],
      ['scalar', 'startDate', '起息日', true],
      ['scalar', 'age', 'age', true],
      ['scalar', 'region', '地区', false],
      ['scalar', 'capAtFourTimesLpr', 'capAtFourTimesLpr', false],
      ['scalar', 'deduct', '扣除（元）', false],
      ['variant', 'rate', '利率', false],
      ['object', 'disability', '伤残赔偿', false],
      ['object', 'death', '死亡', true],
      ['array', 'loans', '借款', true],
      ['array', 'dependents', '被扶养人生活费', false],
    ]);
    expect(fields.filter((f) => f.type === 'scalar').map((f) => f.type === 'scalar' && [f.kind, f.defaultValue])).toEqual([
      ['number', null],
      ['date', null],
      ['integer', null],
      ['text', '北京'],
      ['boolean', true],
      ['number', null],
    ]);
  });

  test('variants need a kind constant; their fields follow their own required list', () => {
    const rate = fields.find((f) => f.key === 'rate');
    expect(rate?.type === 'variant' && rate.variants).toEqual([
      { kind: 'fixed', label: '固定年利率', fields: [{ type: 'scalar', key: 'annualRate', label: '年利率（%）', kind: 'number', required: true, defaultValue: null }] },
      { kind: 'lpr', label: 'LPR 倍数', fields: [{ type: 'scalar', key: 'multiple', label: 'LPR 倍数', kind: 'number', required: false, defaultValue: '1' }] },
    ]);
  });

  test('objects and array items keep only their scalar fields', () => {
    const disability = fields.find((f) => f.key === 'disability');
    expect(disability?.type === 'object' && disability.fields.map((f) => f.key)).toEqual(['grade']);
    const loans = fields.find((f) => f.key === 'loans');
    expect(loans?.type === 'array' && loans.itemFields.map((f) => [f.key, f.required])).toEqual([
      ['principal', true],
      ['note', false],
    ]);
  });

  test('initial values: defaults, the first variant with every variant field, objects on only when required, arrays empty', () => {
    expect(initialValues(fields)).toEqual({
      principal: '',
      startDate: '',
      age: '',
      region: '北京',
      capAtFourTimesLpr: true,
      deduct: '',
      rate: { kind: 'fixed', values: { annualRate: '', multiple: '1' } },
      disability: { enabled: false, values: { grade: '' } },
      death: { enabled: true, values: { averageMonthlyWage: '' } },
      loans: [],
      dependents: [],
    });
  });

  test.each([null, 'text', [], { properties: 'none' }])('a schema of %j has no fields', (schema) => {
    expect(buildSchemaFields(schema)).toEqual([]);
  });
});

describe('validating inputs', () => {
  test('filled values are sent as numbers, trimmed texts, booleans and records; optional blanks and an off object are left out', () => {
    const values = filled();
    values.rate = { kind: 'fixed', values: { annualRate: '3', multiple: '1' } };
    values.death = { enabled: true, values: { averageMonthlyWage: '8000.5' } };
    expect(validateInputs(fields, values)).toEqual({
      inputs: {
        principal: 100000,
        startDate: '2024-01-01',
        age: 30,
        region: '北京',
        capAtFourTimesLpr: true,
        rate: { kind: 'fixed', annualRate: 3 },
        death: { averageMonthlyWage: 8000.5 },
        loans: [{ principal: 5000 }],
      },
    });
  });

  test.each<[string, (v: FormValues) => void, string]>([
    ['a required number left blank', (v) => (v.principal = '  '), '请填写「本金（元）」'],
    ['a required number that is no number', (v) => (v.principal = '10万'), '请填写「本金（元）」'],
    ['an optional number written with a comma', (v) => (v.deduct = '1,000'), '「扣除（元）」需填写数字'],
    ['an optional number with a unit', (v) => (v.deduct = '12元'), '「扣除（元）」需填写数字'],
    ['a hexadecimal number', (v) => (v.deduct = '0x10'), '「扣除（元）」需填写数字'],
    ['a variant field', (v) => (v.rate = { kind: 'fixed', values: { annualRate: '' } }), '请填写「年利率（%）」'],
    ['a required object switched off', (v) => (v.death = { enabled: false, values: {} }), '请填写「死亡」'],
    ['a required object field', (v) => (v.death = { enabled: true, values: { averageMonthlyWage: '' } }), '请填写「死亡 · averageMonthlyWage」'],
    ['a required array left empty', (v) => (v.loans = []), '请至少添加一项「借款」'],
    ['an array item field', (v) => (v.loans = [{ principal: '1' }, { principal: '' }]), '请填写「借款 2 · 本金（元）」'],
    ['an optional array item with a non-number', (v) => (v.dependents = [{ age: '三岁' }]), '「被扶养人生活费 1 · 年龄」需填写数字'],
  ])('%s: %s', (_name, change, error) => {
    const values = filled();
    values.rate = { kind: 'lpr', values: {} };
    values.death = { enabled: true, values: { averageMonthlyWage: '1' } };
    change(values);
    expect(validateInputs(fields, values)).toEqual({ error });
  });

  test('the first error in form order wins', () => {
    const values = { ...filled(), principal: '', loans: [] };
    expect(validateInputs(fields, values)).toEqual({ error: '请填写「本金（元）」' });
  });

  test('fractions pass an integer field, exponents a number field; an unknown or malformed variant is left out', () => {
    const values = { ...filled(), age: '30.5', deduct: '1e3', rate: { kind: 'cap', values: {} } };
    const result = validateInputs(fields, { ...values, death: { enabled: true, values: { averageMonthlyWage: '1' } } });
    expect(result).toMatchObject({ inputs: { age: 30.5, deduct: 1000 } });
    expect('inputs' in result && 'rate' in result.inputs).toBe(false);
    const malformed = validateInputs(fields, { ...values, rate: 'fixed', death: { enabled: true, values: { averageMonthlyWage: '1' } } });
    expect('inputs' in malformed && 'rate' in malformed.inputs).toBe(false);
  });
});
