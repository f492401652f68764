// @vitest-environment node
import type { Font } from '@pdf-lib/fontkit';
import { beforeAll, describe, expect, test, vi } from 'vitest';
import { parseFont } from './fontSet';
import { plainGlyphsOf, withPlainLayout } from './plainLayout';
import { shippedFont } from './testing/fixtureFont';

describe('withPlainLayout on the shipped font', () => {
  let font: Font;
  beforeAll(() => {
    font = parseFont(shippedFont()).font;
  });

  // Every text must come out with exactly the glyphs of the full layout; `shortcut` says whether shaping was skipped.
  test.each([
    ['Chinese with full-width punctuation', '本所律师认为，被告应当承担责任。“引号”', true],
    ['punctuation only vertical text substitutes', '、。「」《》【】～', true],
    ['Latin without covered letters', 'pay within thirty days', true],
    ['characters the font lacks (missing-glyph box)', '①≤→□√℃', true],
    ['an empty text', '', true],
    ['a ligature the font makes', 'office fi', false],
    ['digits a local form covers', '2025 年', false],
    ['kana a composition covers', 'あいう', false],
    ['a soft hyphen the layout hides', '甲\u00ad乙', false],
    ['a zero-width space the layout hides', '甲\u200b乙', false],
    ['a variation selector', '变\ufe00体', false],
    ['Hangul, composed by its own shaper', '한국어 中文', false],
    ['an emoji outside the plain ranges', '中😀', false],
  ])('%s', (_name, text, shortcut) => {
    const shape = vi.spyOn(font, 'layout');
    try {
      const ids = withPlainLayout(font).layout(text).glyphs.map((glyph) => glyph.id);
      expect(shape).toHaveBeenCalledTimes(shortcut ? 0 : 1);
      shape.mockRestore();
      expect(ids).toEqual(font.layout(text).glyphs.map((glyph) => glyph.id));
    } finally {
      shape.mockRestore();
    }
  });

  test('the ligature case really substitutes, so the fallback is needed', () => {
    const cmapIds = Array.from('fi', (char) => font.glyphForCodePoint(char.codePointAt(0)!).id);
    expect(font.layout('fi').glyphs.map((glyph) => glyph.id)).not.toEqual(cmapIds);
  });

  test('user features always take the full layout', () => {
    const shape = vi.spyOn(font, 'layout');
    try {
      withPlainLayout(font).layout('中文', ['vert']);
      expect(shape).toHaveBeenCalledTimes(1);
    } finally {
      shape.mockRestore();
    }
  });
});

// A font stand-in: code point n maps to glyph n, with the given substitution lookups.
function fakeFont(features: { tag: string; lookups: number[] }[], lookups: { lookupType: number; subTables: object[] }[], extra: object = {}): Font {
  return {
    glyphForCodePoint: (codePoint: number) => ({ id: codePoint, advanceWidth: 1000 }),
    GSUB: {
      featureList: features.map(({ tag, lookups: indexes }) => ({ tag, feature: { lookupListIndexes: indexes } })),
      lookupList: { toArray: () => lookups },
    },
    ...extra,
  } as unknown as Font;
}

const single = (glyphs: number[]) => ({ lookupType: 1, subTables: [{ coverage: { version: 1, glyphs } }] });
const A = 0x41;
const B = 0x42;
const C = 0x43;
const extension = fakeFont([{ tag: 'calt', lookups: [0] }], [{ lookupType: 7, subTables: [{ extension: { coverage: { version: 1, glyphs: [A] } } }] }]);
const chained = fakeFont([{ tag: 'calt', lookups: [0] }], [{ lookupType: 6, subTables: [{ inputCoverage: [{ version: 1, glyphs: [A] }] }] }]);

describe('plainGlyphsOf reads where substitutions start', () => {
  test.each([
    ['no lookup covers the text', fakeFont([{ tag: 'liga', lookups: [0] }], [single([C])]), 'AB', true],
    ['a horizontal lookup covers a letter', fakeFont([{ tag: 'liga', lookups: [0] }], [single([B])]), 'AB', false],
    ['a lookup only vertical features use', fakeFont([{ tag: 'vert', lookups: [0] }], [single([A, B])]), 'AB', true],
    ['a lookup vertical and horizontal features share', fakeFont([{ tag: 'vert', lookups: [0] }, { tag: 'ccmp', lookups: [0] }], [single([A])]), 'AB', false],
    ['a lookup no feature names (reached from a context)', fakeFont([], [single([A])]), 'AB', false],
    ['a range coverage', fakeFont([{ tag: 'locl', lookups: [0] }], [{ lookupType: 1, subTables: [{ coverage: { version: 2, rangeRecords: [{ start: A, end: B }] } }] }]), 'B', false],
    ['an extension wrapping a covered subtable', extension, 'A', false],
    ['an extension wrapping a subtable that covers another letter', extension, 'B', true],
    ['the first input of a chained context', chained, 'A', false],
    ['a chained context whose first input is another letter', chained, 'B', true],
    ['a subtable this reading does not know', fakeFont([{ tag: 'calt', lookups: [0] }], [{ lookupType: 6, subTables: [{}] }]), 'C', false],
    ['a font without substitutions', { glyphForCodePoint: (codePoint: number) => ({ id: codePoint }) } as unknown as Font, 'AB', true],
    ['a font shaped by state machines', fakeFont([], [], { morx: {} }), 'AB', false],
  ])('%s', (_name, font, text, plain) => {
    const glyphs = plainGlyphsOf(font)(text);
    if (plain) expect(glyphs?.map((glyph) => glyph.id)).toEqual(Array.from(text, (char) => char.codePointAt(0)));
    else expect(glyphs).toBeNull();
  });
});
