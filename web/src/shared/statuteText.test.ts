import { describe, expect, test } from 'vitest';
import { cleanExcerpt, effectiveDateText, legalStatusVariant } from './statuteText';

describe('legalStatusVariant', () => {
  test.each([
    ['已失效', 'bad'],
    ['已废止', 'bad'],
    ['部分废除', 'bad'],
    ['尚未施行', 'warn'],
    ['未生效', 'warn'],
    ['现行有效', 'good'],
    [' 有效 ', 'good'],
    ['修订', 'default'],
    ['', null],
    ['   ', null],
    [null, null],
    [undefined, null],
  ])('%j → %s', (status, variant) => {
    expect(legalStatusVariant(status)).toBe(variant);
  });
});

describe('effectiveDateText', () => {
  test.each([
    ['2021-01-01T00:00:00Z', '2021年01月01日施行'],
    ['2021-01-01', '2021年01月01日施行'],
    ['2021-1-1', '2021年1月1日施行'],
    ['2021年', '施行 2021年'],
  ])('%s → %s', (value, text) => {
    expect(effectiveDateText(value)).toBe(text);
  });
});

describe('cleanExcerpt', () => {
  test.each([
    ['第五百七十七条：  当事人一方不履行合同义务', '第五百七十七条', '当事人一方不履行合同义务'],
    ['  第十条: 内容 ', '第十条', '内容'],
    ['第十条 第十条之后', '第十条', '第十条之后'],
    ['当事人一方 第五百七十七条', '第五百七十七条', '当事人一方 第五百七十七条'],
    ['  正文  ', null, '正文'],
    ['第十条：正文', '', '第十条：正文'],
  ])('%j with %j → %j', (text, articleNo, cleaned) => {
    expect(cleanExcerpt(text, articleNo)).toBe(cleaned);
  });
});
