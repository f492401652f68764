// @vitest-environment node
import { createHash } from 'node:crypto';
import { inflate } from 'pako';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef } from 'pdf-lib';
import { describe, expect, test } from 'vitest';
import { parseFont } from './fontSet';
import { PdfLayoutEngine } from './pdfEngine';
import { familyFont, shippedFont } from './testing/fixtureFont';

interface EmbeddedFont {
  file: string;
  widths: string;
  toUnicode: string;
}

// Digests keep the comparisons of 4 MB files quick.
const digest = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

/** Each Type0 font of a saved PDF in resource order: its font file and ToUnicode map decoded, its widths as text. */
async function embeddedFonts(bytes: Uint8Array): Promise<EmbeddedFont[]> {
  const doc = await PDFDocument.load(bytes);
  const { context } = doc;
  const stream = (ref: unknown) => digest(inflate((context.lookup(ref as PDFRef) as PDFRawStream).contents));
  return context
    .enumerateIndirectObjects()
    .map(([, object]) => object)
    .filter((object): object is PDFDict => object instanceof PDFDict && object.get(PDFName.of('Subtype')) === PDFName.of('Type0'))
    .map((type0) => {
      const cidFont = context.lookup((type0.get(PDFName.of('DescendantFonts')) as PDFArray).get(0)) as PDFDict;
      const descriptor = context.lookup(cidFont.get(PDFName.of('FontDescriptor'))) as PDFDict;
      return {
        file: stream(descriptor.get(PDFName.of('FontFile2'))),
        widths: digest(new TextEncoder().encode(String(context.lookup(cidFont.get(PDFName.of('W')))))),
        toUnicode: stream(type0.get(PDFName.of('ToUnicode'))),
      };
    });
}

async function savedWith(fonts: Uint8Array[]): Promise<Uint8Array> {
  const engine = await PdfLayoutEngine.create(fonts);
  engine.paragraph('中文 ① 与 Latin', { size: 11, bold: false, leading: 1.5, after: 0, indent: 0 });
  return engine.save();
}

describe('whole fonts across documents', () => {
  test('each document carries every font it uses, whole, whatever the order and however often saved', async () => {
    const main = parseFont(shippedFont()).sfnt;
    const fallback = parseFont(familyFont('119')).sfnt;
    const seen = new Map<Uint8Array, EmbeddedFont>();
    for (const fonts of [[main], [main, fallback], [fallback, main], [main, fallback]]) {
      const embedded = await embeddedFonts(await savedWith(fonts));
      expect(embedded).toHaveLength(fonts.length);
      fonts.forEach((sfnt, index) => {
        expect(embedded[index].file).toBe(digest(sfnt));
        const first = seen.get(sfnt) ?? embedded[index];
        seen.set(sfnt, first);
        expect(embedded[index].widths).toBe(first.widths);
        expect(embedded[index].toUnicode).toBe(first.toUnicode);
      });
    }
    expect(seen.get(main)!.widths).not.toBe(seen.get(fallback)!.widths);
  });
});
