import type { Font } from '@pdf-lib/fontkit';
import { CustomFontEmbedder, PDFFont, PDFRawStream, type PDFContext, type PDFDocument, type PDFRef } from 'pdf-lib';
import { withPlainLayout } from './plainLayout';

// Embedding a font whole writes the same three things into every document: the compressed font file (4 MB before
// compression, the slowest part of saving), the widths of all its glyphs and its ToUnicode map. They are made
// for the first document that uses the font and reused by later ones; only their bytes are kept, never objects
// of another document.

interface WholeFontParts {
  file?: Uint8Array;
  toUnicode?: Uint8Array;
  widths?: (number | number[])[];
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

class WholeFontEmbedder extends CustomFontEmbedder {
  constructor(
    font: Font,
    sfnt: Uint8Array,
    private readonly parts: WholeFontParts,
  ) {
    super(withPlainLayout(font) as unknown as PdfLibFont, sfnt);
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
    if (this.parts.toUnicode) return context.register(context.stream(this.parts.toUnicode, kFlate));
    const ref = super.embedUnicodeCmap(context);
    this.parts.toUnicode = streamBytes(context, ref);
    return ref;
  }

  protected override computeWidths(): (number | number[])[] {
    this.parts.widths ??= super.computeWidths();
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
