import type { TextMeasure } from './fontSet';

const isAsciiWordChar = (char: string) => /^[A-Za-z0-9]$/.test(char);

function plainAdvance(font: TextMeasure, cache: Map<string, number>, char: string): number {
  let advance = cache.get(char);
  if (advance === undefined) {
    advance = font.widthOfTextAtSize(char, 1);
    cache.set(char, advance);
  }
  return advance;
}

/**
 * Breaks a text into lines no wider than the limit: between any two characters, except that a Latin word moves
 * whole to the next line when the line has an earlier space. Widths are summed per code point while a line is far
 * from the limit; near it, and before a line is kept, the line is measured as drawn, since shaping may draw other
 * glyphs than each character's own (a ligature, the Latin form of a digit). What does not fit moves on.
 */
export function breakLines(text: string, font: TextMeasure, size: number, maxWidth: number, firstLineMaxWidth = maxWidth): string[] {
  const cache = new Map<string, number>();
  const advance = (char: string) => size * (font.advanceOf ? font.advanceOf(char.codePointAt(0)!) : plainAdvance(font, cache, char));
  const widthOf = (line: string) => Array.from(line).reduce((sum, char) => sum + advance(char), 0);
  const lines: string[] = [];
  let line = '';
  let lineWidth = 0;
  const limit = () => (lines.length === 0 ? firstLineMaxWidth : maxWidth);
  const drawnFits = (candidate: string) => font.widthOfTextAtSize(candidate, size) <= limit();
  const fits = (candidate: string, estimate: number) => (estimate <= limit() - size ? true : drawnFits(candidate));

  // Keeps the longest start of a full line that fits as drawn (at least one character); returns the rest.
  const keep = (full: string): string => {
    if (drawnFits(full)) {
      lines.push(full);
      return '';
    }
    const chars = Array.from(full);
    let cut = Math.max(1, chars.length - 1);
    while (cut > 1 && !drawnFits(chars.slice(0, cut).join(''))) cut--;
    lines.push(chars.slice(0, cut).join(''));
    return chars.slice(cut).join('');
  };
  const keepAll = (full: string) => {
    let rest = keep(full);
    while (rest !== '') rest = keep(rest);
  };

  for (const char of text) {
    if (char === '\n') {
      keepAll(line);
      line = '';
      lineWidth = 0;
      continue;
    }
    const charWidth = advance(char);
    if (line === '' || fits(line + char, lineWidth + charWidth)) {
      line += char;
      lineWidth += charWidth;
      continue;
    }
    const space = line.lastIndexOf(' ');
    const moved = isAsciiWordChar(char) && space > 0;
    const carried = keep(moved ? line.slice(0, space) : line);
    line = carried + (moved ? line.slice(carried === '' ? space + 1 : space) : '') + char;
    lineWidth = widthOf(line);
  }
  if (line !== '' || lines.length === 0 || text.endsWith('\n')) keepAll(line);
  return lines;
}
