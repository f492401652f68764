import fontkit from '@pdf-lib/fontkit';
import type { Font } from '@pdf-lib/fontkit';
import type { PDFDocument, PDFFont } from 'pdf-lib';
import { addWholeFont } from './wholeFont';
import { woffToSfnt } from './woff';

// The fonts of one PDF: the main font first, then fallbacks that cover characters it lacks. Each code point is
// drawn with the first font that has a glyph for it.

export interface TextMeasure {
  widthOfTextAtSize(text: string, size: number): number;
  /** Advance of one code point at size 1, when the measure can give it cheaply. */
  advanceOf?(codePoint: number): number;
}

export interface FontRun {
  font: PDFFont;
  text: string;
}

const isLayoutControl = (codePoint: number) => codePoint < 0x20 || codePoint === 0x7f;

const parsedFonts = new WeakMap<Uint8Array, { sfnt: Uint8Array; font: Font }>();

/**
 * Parses SFNT or WOFF bytes once per byte array (the dossier lays out twice); the PDF library is handed the same
 * parsed font instead of parsing it again.
 */
export function parseFont(bytes: Uint8Array): { sfnt: Uint8Array; font: Font } {
  let parsed = parsedFonts.get(bytes);
  if (!parsed) {
    const sfnt = woffToSfnt(bytes);
    parsed = { sfnt, font: fontkit.create(sfnt) };
    parsedFonts.set(bytes, parsed);
  }
  return parsed;
}

export class FontSet implements TextMeasure {
  private readonly fontOf = new Map<number, number>();
  private readonly advances = new Map<number, number>();

  private constructor(
    private readonly pdfFonts: PDFFont[],
    private readonly kits: Font[],
  ) {}

  /** Adds every font whole (never subset), so a viewer needs nothing from the reader's computer. */
  static embed(doc: PDFDocument, fontBytes: readonly Uint8Array[]): FontSet {
    const parsed = fontBytes.map(parseFont);
    return new FontSet(
      parsed.map(({ sfnt, font }) => addWholeFont(doc, font, sfnt)),
      parsed.map(({ font }) => font),
    );
  }

  /** Writes the fonts into the document; due before it is saved. */
  async writeInto(): Promise<void> {
    for (const font of this.pdfFonts) await font.embed();
  }

  private fontIndex(codePoint: number): number {
    let index = this.fontOf.get(codePoint);
    if (index === undefined) {
      index = this.kits.findIndex((kit) => kit.hasGlyphForCodePoint(codePoint));
      if (index < 0) index = 0;
      this.fontOf.set(codePoint, index);
    }
    return index;
  }

  advanceOf(codePoint: number): number {
    let advance = this.advances.get(codePoint);
    if (advance === undefined) {
      const kit = this.kits[this.fontIndex(codePoint)];
      advance = isLayoutControl(codePoint) ? 0 : kit.glyphForCodePoint(codePoint).advanceWidth / kit.unitsPerEm;
      this.advances.set(codePoint, advance);
    }
    return advance;
  }

  /** Consecutive code points that share a font. */
  runs(text: string): FontRun[] {
    const runs: FontRun[] = [];
    let current = -1;
    let chunk = '';
    for (const char of text) {
      const index = this.fontIndex(char.codePointAt(0)!);
      if (index !== current && chunk !== '') {
        runs.push({ font: this.pdfFonts[current], text: chunk });
        chunk = '';
      }
      current = index;
      chunk += char;
    }
    if (chunk !== '') runs.push({ font: this.pdfFonts[current], text: chunk });
    return runs;
  }

  /** Exact width, kerning included, of a text across its fonts. */
  widthOfTextAtSize(text: string, size: number): number {
    return this.runs(text).reduce((sum, run) => sum + run.font.widthOfTextAtSize(run.text, size), 0);
  }
}

/** The code points of a text that none of the fonts has a glyph for, in order of first appearance. */
export function uncoveredCharacters(text: string, fonts: readonly Font[]): string[] {
  const missing = new Set<string>();
  for (const char of text) {
    const codePoint = char.codePointAt(0)!;
    if (isLayoutControl(codePoint) || missing.has(char)) continue;
    if (!fonts.some((font) => font.hasGlyphForCodePoint(codePoint))) missing.add(char);
  }
  return [...missing];
}
