import { describe, expect, test } from 'vitest';
import { parseChineseNumeral, parseQuantity } from './numerals';

describe('parseChineseNumeral', () => {
  test.each([
    ['一千零一', 1_001],
    ['三百五', 350],
    ['三百零五', 305],
    ['两千三', 2_300],
    ['一万五', 15_000],
    ['两万', 20_000],
    ['一亿五千万', 150_000_000],
    ['一亿零五百万', 105_000_000],
    ['十五', 15],
    ['二十', 20],
    ['十', 10],
    ['五', 5],
    ['零', 0],
    ['二〇二六', 2026],
    ['一九九九', 1999],
    ['三十一', 31],
    ['', 0],
  ])('%s = %d', (text, value) => {
    expect(parseChineseNumeral(text)).toBe(value);
  });
});

describe('parseQuantity', () => {
  test.each<[string, number | null]>([
    ['一个半', 1.5],
    ['3个半', 3.5],
    ['1.5万', 15_000],
    ['1.1万', 11_000],
    ['2亿', 200_000_000],
    ['半', 0.5],
    ['两个', 2],
    ['1,000', 1_000],
    ['1，000 ', 1_000],
    ['86', 86],
    ['三百五', 350],
    ['', null],
    ['个', null],
    ['3天', null],
    ['1.2.3', null],
    ['abc', null],
  ])('%s → %s', (text, value) => {
    expect(parseQuantity(text)).toBe(value);
  });
});
