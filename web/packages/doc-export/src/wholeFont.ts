import type { Font, Glyph } from '@pdf-lib/fontkit';
import { Cache, CustomFontEmbedder, PDFFont, PDFHexString, PDFRawStream, type PDFContext, type PDFDocument, type PDFRef } from 'pdf-lib';
import { withPlainLayout } from './plainLayout';

// Embedding a font whole writes the same three things into every document: the compressed font file (4 MB before
// compression, the slowest part of saving), the widths of all its glyphs and its ToUnicode map. They are made
// for the first document that uses the font and reused by later ones; only their bytes are kept, never objects
// of another document.
//
// Shaping may draw glyphs the font's character map does not reach (a ligature, the Latin form of a digit). The
// widths cover every glyph of the font, so a viewer never falls back to a full-em default; the ToUnicode map adds
// the unmapped glyphs a document draws, so their text can still be copied and searched.

interface WholeFontParts {
  file?: Uint8Array;
  /** The map of the glyphs the character map reaches, kept while no document drew others. */
  toUnicode?: Uint8Array;
  widths?: (number | number[])[];
  mapped?: ReadonlySet<number>;
}

const partsOf = new WeakMap<Font, WholeFontParts>();

const kFlate = { Filter: 'FlateDecode' } as const;

function streamBytes(context: PDFContext, ref: PDFRef): Uint8Array {
  const stream = context.lookup(ref);
  if (!(stream instanceof PDFRawStream)) throw new Error('字体数据流缺失');
  return stream.contents;
}

// The PDF library declares its own copy of the font kit's types.
type PdfLibFont = Parameters<typeof CustomFontEmbedder.for>[0] extends { create(...args: never[]): infer F } ? Awaited<F> : never;

const hexId = (glyph: Glyph) => glyph.id.toString(16).padStart(4, '0');

class WholeFontEmbedder extends CustomFontEmbedder {
  /** Drawn glyphs outside the character map, by id. */
  private readonly unmapped = new Map<number, Glyph>();

  constructor(
    font: Font,
    sfnt: Uint8Array,
    private readonly parts: WholeFontParts,
  ) {
    super(withPlainLayout(font) as unknown as PdfLibFont, sfnt);
  }

  private mappedIds(): ReadonlySet<number> {
    this.parts.mapped ??= new Set(this.glyphCache.access().map((glyph) => glyph.id));
    return this.parts.mapped;
  }

  override encodeText(text: string): PDFHexString {
    const glyphs = this.font.layout(text, this.fontFeatures).glyphs as unknown as Glyph[];
    const mapped = this.mappedIds();
    for (const glyph of glyphs) {
      if (!mapped.has(glyph.id) && glyph.codePoints.length > 0 && !this.unmapped.has(glyph.id)) this.unmapped.set(glyph.id, glyph);
    }
    return PDFHexString.of(glyphs.map(hexId).join(''));
  }

  protected override async embedFontStream(context: PDFContext): Promise<PDFRef> {
    if (this.parts.file) {
      return context.register(context.stream(this.parts.file, { Subtype: this.isCFF() ? 'CIDFontType0C' : undefined, ...kFlate }));
    }
    const ref = await super.embedFontStream(context);
    this.parts.file = streamBytes(context, ref);
    return ref;
  }

  protected override embedUnicodeCmap(context: PDFContext): PDFRef {
    if (this.unmapped.size > 0) {
      const glyphs = [...this.glyphCache.access(), ...this.unmapped.values()].sort((a, b) => a.id - b.id);
      const mapped = this.glyphCache;
      this.glyphCache = Cache.populatedBy(() => glyphs);
      try {
        return super.embedUnicodeCmap(context);
      } finally {
        this.glyphCache = mapped;
      }
    }
    if (this.parts.toUnicode) return context.register(context.stream(this.parts.toUnicode, kFlate));
    const ref = super.embedUnicodeCmap(context);
    this.parts.toUnicode = streamBytes(context, ref);
    return ref;
  }

  protected override computeWidths(): (number | number[])[] {
    if (!this.parts.widths) {
      const font = this.font as unknown as Font;
      const widths = Array.from({ length: font.numGlyphs }, (_, id) => font.getGlyph(id).advanceWidth * this.scale);
      this.parts.widths = [0, widths];
    }
    return this.parts.widths;
  }
}

/**
 * The font added to the document whole (never subset), laid out through `withPlainLayout`. The document's own
 * save does not embed it: call `embed()` on the result before saving.
 */
export function addWholeFont(doc: PDFDocument, font: Font, sfnt: Uint8Array): PDFFont {
  let parts = partsOf.get(font);
  if (!parts) {
    parts = {};
    partsOf.set(font, parts);
  }
  return PDFFont.of(doc.context.nextRef(), doc, new WholeFontEmbedder(font, sfnt, parts));
}
