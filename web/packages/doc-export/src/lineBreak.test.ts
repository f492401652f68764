// @vitest-environment node
import { describe, expect, test } from 'vitest';
import type { TextMeasure } from './fontSet';
import { breakLines } from './lineBreak';

// A font where every non-ASCII character is one em wide and ASCII half an em, with a kerning pair "AV" that
// the whole-line measurement sees and the per-character sum does not.
const measure: TextMeasure = {
  widthOfTextAtSize(text, size) {
    let width = 0;
    for (const char of text) width += char.codePointAt(0)! < 0x80 ? 0.5 : 1;
    const kerned = text.split('AV').length - 1;
    return (width - 0.25 * kerned) * size;
  },
};

describe('breakLines', () => {
  test.each([
    ['Chinese breaks between any two characters', '中华人民共和国民法典', 40, undefined, ['中华人民', '共和国民', '法典']],
    ['an English word moves whole, its space dropped', 'pay within thirty days', 55, undefined, ['pay within', 'thirty days']],
    ['a long URL breaks at the width', 'https://example.com/a', 40, undefined, ['https://', 'example.', 'com/a']],
    ['a space in first position does not count', ' abcdefghij', 40, undefined, [' abcdefg', 'hij']],
    ['the word moves with the punctuation after it', 'abc defgh,', 40, undefined, ['abc', 'defgh,']],
    ['a line feed ends a line, even an empty one', '甲\n\n乙', 100, undefined, ['甲', '', '乙']],
    ['a trailing line feed ends with an empty line', '甲乙\n', 100, undefined, ['甲乙', '']],
    ['an empty text takes one line', '', 100, undefined, ['']],
    ['the first line can be narrower', '一二三四五六七八', 40, 20, ['一二', '三四五六', '七八']],
    ['kerning lets one more letter in near the limit', 'AVAVAVAVA', 40, undefined, ['AVAVAVAVA']],
    ['a character wider than the line still moves on', '中文', 5, undefined, ['中', '文']],
  ])('%s', (_name, text, width, first, expected) => {
    expect(breakLines(text, measure, 10, width, first ?? width)).toEqual(expected);
  });
});

// Shaping stand-in: after a Latin letter, digits are drawn with a wider form than their own glyph, so the
// per-character sum falls short of the drawn width by a fifth of an em per digit.
const shaped: TextMeasure = {
  advanceOf: (codePoint) => (codePoint < 0x80 ? 0.5 : 1),
  widthOfTextAtSize(text, size) {
    const latinFirst = /^[A-Za-z]/.test(text);
    let width = 0;
    for (const char of text) width += char.codePointAt(0)! >= 0x80 ? 1 : latinFirst && /[0-9]/.test(char) ? 0.7 : 0.5;
    return width * size;
  },
};

describe('breakLines measures lines as drawn', () => {
  test.each([
    ['an account number', 'A/C:6222021001123456789012345678901234567890', 120],
    ['an amount with separators', 'Amount 100,000,000,000.00 元 摘要：借款本金', 100],
    ['a case number', 'No.（2024）粤0304执5678号之一 0001111122223333', 90],
    ['a URL', 'https://a.cn/2024/0304/5678/1111/2222/3333', 110],
  ])('%s: every line fits as drawn and no character is lost', (_name, text, width) => {
    const lines = breakLines(text, shaped, 10, width);
    for (const line of lines) expect(shaped.widthOfTextAtSize(line, 10)).toBeLessThanOrEqual(width);
    expect(lines.join('').replace(/ /g, '')).toBe(text.replace(/ /g, ''));
  });
});
