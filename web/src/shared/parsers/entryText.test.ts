import { describe, expect, test } from 'vitest';
import { cleanEntryText, withoutPhrase } from './entryText';

describe('cleanEntryText', () => {
  test.each([
    ['  在某区法院   开庭了。 ', '某区法院 开庭'],
    ['，，提交证据，，，带原件；', '提交证据，带原件'],
    ['提交,,证据', '提交，证据'],
    ['上午9点在', '上午9点'],
    ['的了到于在', ''],
    ['到期日', '期日'],
    ['a\t\nb', 'a b'],
    ['', ''],
  ])('%j → %j', (text, cleaned) => {
    expect(cleanEntryText(text)).toBe(cleaned);
  });
});

describe('withoutPhrase', () => {
  test('cuts the phrase out at its place, not where its text first occurs', () => {
    expect(withoutPhrase('明天说明天的事', { index: 3, text: '明天' })).toBe('明天说的事');
  });

  test('with no phrase the text is only trimmed', () => {
    expect(withoutPhrase('  在法院， ', null)).toBe('在法院，');
  });
});
