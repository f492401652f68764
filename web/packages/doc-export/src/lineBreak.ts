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
 * whole to the next line when the line has an earlier space. Widths are summed per code point (exact for Chinese)
 * and the whole line is measured only when the sum comes within one em of the limit, where kerning can matter.
 */
export function breakLines(text: string, font: TextMeasure, size: number, maxWidth: number, firstLineMaxWidth = maxWidth): string[] {
  const cache = new Map<string, number>();
  const advance = (char: string) => size * (font.advanceOf ? font.advanceOf(char.codePointAt(0)!) : plainAdvance(font, cache, char));
  const widthOf = (line: string) => Array.from(line).reduce((sum, char) => sum + advance(char), 0);
  const lines: string[] = [];
  let line = '';
  let lineWidth = 0;
  const limit = () => (lines.length === 0 ? firstLineMaxWidth : maxWidth);
  const fits = (candidate: string, estimate: number) =>
    estimate <= limit() - size ? true : font.widthOfTextAtSize(candidate, size) <= limit();

  for (const char of text) {
    if (char === '\n') {
      lines.push(line);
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
    if (isAsciiWordChar(char) && space > 0) {
      lines.push(line.slice(0, space));
      line = line.slice(space + 1) + char;
      lineWidth = widthOf(line);
    } else {
      lines.push(line);
      line = char;
      lineWidth = charWidth;
    }
  }
  if (line !== '' || lines.length === 0 || text.endsWith('\n')) lines.push(line);
  return lines;
}
