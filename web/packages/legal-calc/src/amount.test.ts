// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { formatAmount, parseAmount, roundCents } from './index';

describe('parseAmount', () => {
  test.each([
    ['500000', 500_000],
    ['50万', 500_000],
    ['1,000,000', 1_000_000],
    ['12.5万', 125_000],
    ['1.23456万', 12_345.6],
    ['3 000', 3_000],
    [' 1，234.5 ', 1_234.5],
    ['2\u3000000', 2_000],
    ['万', 0],
    ['0', 0],
    ['-0', 0],
    ['5.', 5],
    ['.5', 0.5],
    ['1e3', 1_000],
    ['2.5E-1万', 2_500],
    ['+7', 7],
  ])('%j reads as %d', (text, expected) => {
    expect(parseAmount(text)).toBe(expected);
  });

  test.each([
    '',
    '   ',
    '-5',
    '-1万',
    '5万元',
    '5亿',
    '10k',
    '0x10',
    '0b1',
    '1_000',
    'Infinity',
    'NaN',
    '1e400',
    '.',
    '1.2.3',
    '万万',
    '50 万 元',
  ])('%j reads as none', (text) => {
    expect(parseAmount(text)).toBeNull();
  });
});

describe('roundCents', () => {
  test.each([
    [1.005, 1.01],
    [2.675, 2.68],
    [1.015, 1.02],
    [8.345, 8.35],
    [0.125, 0.13],
    [10.005, 10.01],
    [1.004, 1],
    [1.0049999, 1],
    [0.1 + 0.2, 0.3],
    [1234.5, 1234.5],
    [1666.665, 1666.67],
    [-1.005, -1],
    [-1.006, -1.01],
    [0, 0],
  ])('%d rounds to %d', (value, expected) => {
    expect(roundCents(value)).toBe(expected);
  });

  test('a value that is not finite stays as it is', () => {
    expect(roundCents(Number.NaN)).toBeNaN();
    expect(roundCents(Number.POSITIVE_INFINITY)).toBe(Number.POSITIVE_INFINITY);
  });
});

describe('formatAmount', () => {
  test.each([
    [8800, '8,800'],
    [1385.5, '1,385.50'],
    [0.004, '0'],
    [1234, '1,234'],
    [1234.5, '1,234.50'],
    [100, '100'],
    [0.5, '0.50'],
    [1.005, '1.01'],
    [999.995, '1,000'],
    [1_234_567.891, '1,234,567.89'],
    [-1234.5, '-1,234.50'],
    [-0.004, '0'],
    [1e21, '1,000,000,000,000,000,000,000'],
  ])('%d shows as %s', (value, expected) => {
    expect(formatAmount(value)).toBe(expected);
  });
});
