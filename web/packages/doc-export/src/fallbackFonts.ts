import type { Font } from '@pdf-lib/fontkit';
import { parseFont, uncoveredCharacters } from './fontSet';

// The main PDF font lacks some characters lawyers type (circled numbers, arrows, rarer hanzi). The same family
// ships more files cut by unicode range; only those a document needs are loaded and embedded.

export interface FallbackSource {
  /** Unicode ranges per file, as in a CSS unicode-range ("U+2460-2473,U+3007"). */
  ranges: Readonly<Record<string, string>>;
  load(name: string): Promise<Uint8Array>;
}

export interface PdfFontChoice {
  /** Main font first, then the fallbacks the text needs (SFNT). */
  fonts: Uint8Array[];
  /** Characters no font covers; they print as the missing-glyph box. */
  uncovered: string[];
}

export function parseUnicodeRange(range: string): [number, number][] {
  return range
    .split(',')
    .map((part) => part.trim().replace(/^U\+/i, ''))
    .filter((part) => part !== '')
    .map((part) => {
      const [from, to] = part.split('-');
      const start = parseInt(from, 16);
      return [start, to === undefined ? start : parseInt(to, 16)] as [number, number];
    });
}

/** The files whose ranges hold at least one of the characters, in the order of the ranges table. */
export function filesCovering(characters: readonly string[], ranges: Readonly<Record<string, string>>): string[] {
  const points = characters.map((char) => char.codePointAt(0)!);
  return Object.entries(ranges)
    .filter(([, range]) => {
      const spans = parseUnicodeRange(range);
      return points.some((point) => spans.some(([start, end]) => point >= start && point <= end));
    })
    .map(([name]) => name);
}

export async function choosePdfFonts(text: string, mainFont: Uint8Array, fallback?: FallbackSource): Promise<PdfFontChoice> {
  const main = parseFont(mainFont);
  const missing = uncoveredCharacters(text, [main.font]);
  if (missing.length === 0 || !fallback) return { fonts: [main.sfnt], uncovered: missing };
  const extra: { sfnt: Uint8Array; font: Font }[] = [];
  let left = missing;
  for (const name of filesCovering(missing, fallback.ranges)) {
    const candidate = parseFont(await fallback.load(name));
    const still = uncoveredCharacters(left.join(''), [candidate.font]);
    if (still.length < left.length) extra.push(candidate);
    left = still;
    if (left.length === 0) break;
  }
  return { fonts: [main.sfnt, ...extra.map((font) => font.sfnt)], uncovered: left };
}
