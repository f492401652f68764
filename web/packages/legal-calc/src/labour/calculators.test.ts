// @vitest-environment node
import { expect, test } from 'vitest';
import { findLabourCalculator, labourCalculators } from '../index';

test('the six calculators in their order, found by key', () => {
  expect(labourCalculators.map(({ key, name }) => `${key} ${name}`)).toEqual([
    'severance 经济补偿金',
    'overtime 加班工资',
    'double-wage 未签合同二倍工资',
    'annual-leave 未休年休假工资',
    'non-compete 竞业限制补偿',
    'disability 工伤一次性伤残补助金',
  ]);
  expect(findLabourCalculator('non-compete')?.basis).toMatch(/^依据《劳动合同法》第二十三条/);
  expect(findLabourCalculator('unknown')).toBeNull();
});
