import { PDFArray, PDFDict, PDFDocument, PDFHexString, PDFName, PDFNumber, PDFPage, PDFRef, degrees, rgb, type PDFImage } from 'pdf-lib';
import { FontSet } from './fontSet';
import { fitWithin, jpegOrientation, type DecodedImage } from './images';
import { breakLines } from './lineBreak';

export const A4 = { width: 595.28, height: 841.89 } as const;

const kText = rgb(0.1, 0.1, 0.1);
const kRule = rgb(0.6, 0.6, 0.6);
const kHeaderFill = rgb(0.95, 0.95, 0.95);
const kDecoration = rgb(0.4, 0.4, 0.4);
const kCell = { size: 9.5, padding: 4, leading: 1.45 } as const;

export type Align = 'left' | 'center' | 'right';

export interface ParagraphStyle {
  size: number;
  bold: boolean;
  leading: number;
  after: number;
  indent: number;
  firstLine?: number;
  align?: Align;
}

export const defaultParagraphStyle: ParagraphStyle = { size: 10.5, bold: false, leading: 1.7, after: 6, indent: 0 };

export interface PageMargins {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface OutlineEntry {
  title: string;
  page: number;
}

export interface PageDecoration {
  header?: { left: string; right: string };
  footer?: { firm: string };
  skipFirst: boolean;
}

type Colour = ReturnType<typeof rgb>;

/** Where a page is shown: its visible box and quarter turns, so decorations land upright inside it. */
interface PageFrame {
  width: number;
  height: number;
  rotation: 0 | 90 | 180 | 270;
  /** Maps a point of the page as shown (origin bottom left) to the page's own coordinates. */
  toPage(x: number, y: number): { x: number; y: number };
}

function pageFrame(page: PDFPage): PageFrame {
  const box = page.getCropBox();
  const turn = ((((page.getRotation().angle % 360) + 360) % 360) / 90) | 0;
  const rotation = ([0, 90, 180, 270] as const)[turn] ?? 0;
  const x0 = box.x;
  const y0 = box.y;
  const x1 = box.x + box.width;
  const y1 = box.y + box.height;
  switch (rotation) {
    case 90:
      return { width: box.height, height: box.width, rotation, toPage: (x, y) => ({ x: x1 - y, y: y0 + x }) };
    case 180:
      return { width: box.width, height: box.height, rotation, toPage: (x, y) => ({ x: x1 - x, y: y1 - y }) };
    case 270:
      return { width: box.height, height: box.width, rotation, toPage: (x, y) => ({ x: x0 + y, y: y1 - x }) };
    default:
      return { width: box.width, height: box.height, rotation, toPage: (x, y) => ({ x: x0 + x, y: y0 + y }) };
  }
}

/** A small flowing layout over A4 pages: paragraphs, titles, rules, images, tables, appended pages, outline. */
export class PdfLayoutEngine {
  page: PDFPage;
  y: number;
  readonly contentWidth: number;
  private readonly images = new Map<Uint8Array, PDFImage>();

  private constructor(
    readonly doc: PDFDocument,
    readonly fonts: FontSet,
    readonly margins: PageMargins,
  ) {
    this.contentWidth = A4.width - margins.left - margins.right;
    this.page = doc.addPage([A4.width, A4.height]);
    this.y = A4.height - margins.top;
  }

  /** `fontBytes`: the main font, or the main font followed by fallbacks for characters it lacks. */
  static async create(fontBytes: Uint8Array | readonly Uint8Array[], margins: number | PageMargins = 56): Promise<PdfLayoutEngine> {
    const doc = await PDFDocument.create();
    const fonts = FontSet.embed(doc, fontBytes instanceof Uint8Array ? [fontBytes] : fontBytes);
    const sides = typeof margins === 'number' ? { top: margins, right: margins, bottom: margins, left: margins } : margins;
    return new PdfLayoutEngine(doc, fonts, sides);
  }

  private drawRuns(text: string, x: number, y: number, size: number, page: PDFPage, colour: Colour, rotate = 0): void {
    const angle = (rotate * Math.PI) / 180;
    const runs = this.fonts.runs(text);
    let at = 0;
    runs.forEach((run, index) => {
      page.drawText(run.text, { x: x + at * Math.cos(angle), y: y + at * Math.sin(angle), size, font: run.font, color: colour, rotate: degrees(rotate) });
      if (index < runs.length - 1) at += run.font.widthOfTextAtSize(run.text, size);
    });
  }

  draw(text: string, x: number, y: number, size: number, bold: boolean, page: PDFPage = this.page, colour: Colour = kText): void {
    this.drawRuns(text, x, y, size, page, colour);
    // Bold is imitated by a second stroke: the embedded font has one weight.
    if (bold) this.drawRuns(text, x + 0.25, y, size, page, colour);
  }

  textWidth(text: string, size: number): number {
    return this.fonts.widthOfTextAtSize(text, size);
  }

  alignX(text: string, size: number, x: number, width: number, align: Align): number {
    const textWidth = this.textWidth(text, size);
    return align === 'center' ? x + (width - textWidth) / 2 : x + width - textWidth;
  }

  ensure(height: number): void {
    if (this.y - height < this.margins.bottom) this.newPage();
  }

  newPage(): void {
    this.page = this.doc.addPage([A4.width, A4.height]);
    this.y = A4.height - this.margins.top;
  }

  gap(points: number): void {
    this.y -= points;
  }

  pageCount(): number {
    return this.doc.getPageCount();
  }

  paragraph(text: string, style: ParagraphStyle, prefix?: string): void {
    const areaX = this.margins.left + style.indent;
    const areaWidth = this.contentWidth - style.indent;
    const prefixWidth = prefix ? this.textWidth(prefix, style.size) : 0;
    const firstLine = style.firstLine ?? 0;
    const lines = breakLines(text, this.fonts, style.size, areaWidth - prefixWidth, areaWidth - prefixWidth - firstLine);
    const lineHeight = style.size * style.leading;
    const align = style.align ?? 'left';
    const textX = areaX + prefixWidth;
    const textWidth = areaWidth - prefixWidth;
    lines.forEach((line, index) => {
      this.ensure(lineHeight);
      this.y -= lineHeight;
      if (index === 0 && prefix) this.draw(prefix, areaX, this.y, style.size, style.bold);
      const x = align === 'left' ? textX + (index === 0 ? firstLine : 0) : this.alignX(line, style.size, textX, textWidth, align);
      this.draw(line, x, this.y, style.size, style.bold);
    });
    this.y -= style.after;
  }

  title(text: string, size = 16): void {
    for (const line of breakLines(text, this.fonts, size, this.contentWidth)) {
      this.ensure(1.5 * size);
      this.y -= 1.5 * size;
      this.draw(line, this.alignX(line, size, this.margins.left, this.contentWidth, 'center'), this.y, size, true);
    }
    this.y -= 14;
  }

  rule(): void {
    this.ensure(8);
    this.y -= 4;
    this.page.drawLine({
      start: { x: this.margins.left, y: this.y },
      end: { x: this.margins.left + this.contentWidth, y: this.y },
      thickness: 0.75,
      color: kRule,
    });
    this.y -= 4;
  }

  /** Embeds an image once per byte array; throws when the bytes are not a PNG or JPEG the library can read. */
  async embedImage(image: DecodedImage): Promise<PDFImage> {
    let embedded = this.images.get(image.bytes);
    if (!embedded) {
      embedded = image.type === 'png' ? await this.doc.embedPng(image.bytes) : await this.doc.embedJpg(image.bytes);
      this.images.set(image.bytes, embedded);
    }
    return embedded;
  }

  async image(image: DecodedImage, maxWidth: number, maxHeight: number): Promise<void> {
    const embedded = await this.embedImage(image);
    const size = fitWithin(embedded.width, embedded.height, maxWidth, maxHeight);
    this.ensure(size.height + 8);
    this.y -= size.height;
    this.page.drawImage(embedded, { x: this.margins.left + (this.contentWidth - size.width) / 2, y: this.y, width: size.width, height: size.height });
    this.y -= 8;
  }

  /** Appends pages already copied into this document (see `loadUsablePdf`). */
  appendCopiedPages(pages: readonly PDFPage[]): number {
    for (const page of pages) this.doc.addPage(page);
    if (pages.length > 0) {
      this.page = pages[pages.length - 1];
      this.y = this.margins.bottom;
    }
    return pages.length;
  }

  /** Loads a PDF and copies all its pages to the end. Raises an error for bytes that are not a usable PDF. */
  async appendPdf(bytes: Uint8Array): Promise<number> {
    const source = await loadUsablePdf(bytes);
    if (!source) throw new Error('PDF 无法读取');
    return this.appendCopiedPages(await this.doc.copyPages(source, source.getPageIndices()));
  }

  /** A whole page with the image fitted and centred; a phone photo's orientation tag is applied. */
  async appendImage(image: DecodedImage): Promise<void> {
    this.drawImagePage(await this.embedImage(image), image);
  }

  drawImagePage(embedded: PDFImage, image: DecodedImage): void {
    this.newPage();
    const orientation = image.type === 'jpg' ? jpegOrientation(image.bytes) : 1;
    const turned = orientation === 6 || orientation === 8;
    const shownWidth = turned ? embedded.height : embedded.width;
    const shownHeight = turned ? embedded.width : embedded.height;
    const boxHeight = A4.height - this.margins.top - this.margins.bottom;
    const size = fitWithin(shownWidth, shownHeight, this.contentWidth, boxHeight);
    const x = this.margins.left + (this.contentWidth - size.width) / 2;
    const y = this.margins.bottom + (boxHeight - size.height) / 2;
    // Drawn width and height are the stored image's; the rotation turns about the drawing origin.
    if (orientation === 6) this.page.drawImage(embedded, { x, y: y + size.height, width: size.height, height: size.width, rotate: degrees(-90) });
    else if (orientation === 8) this.page.drawImage(embedded, { x: x + size.width, y, width: size.height, height: size.width, rotate: degrees(90) });
    else if (orientation === 3) this.page.drawImage(embedded, { x: x + size.width, y: y + size.height, width: size.width, height: size.height, rotate: degrees(180) });
    else this.page.drawImage(embedded, { x, y, width: size.width, height: size.height });
    this.y = this.margins.bottom;
  }

  placeholderPage(title: string, reason: string): void {
    this.newPage();
    this.y -= 0.3 * A4.height;
    this.paragraph(title, { size: 16, bold: true, leading: 1.5, after: 10, indent: 0, align: 'center' });
    this.paragraph(reason, { ...defaultParagraphStyle, size: 11, after: 0, align: 'center' });
    this.y = this.margins.bottom;
  }

  table(rows: readonly (readonly string[])[]): void {
    if (rows.length === 0) return;
    const columns = Math.max(...rows.map((row) => row.length));
    if (columns === 0) return;
    const columnWidth = this.contentWidth / columns;
    const lineHeight = kCell.leading * kCell.size;
    const left = this.margins.left;
    const line = (x1: number, y1: number, x2: number, y2: number) =>
      this.page.drawLine({ start: { x: x1, y: y1 }, end: { x: x2, y: y2 }, thickness: 0.5, color: kRule });
    rows.forEach((row, rowIndex) => {
      const header = rowIndex === 0;
      const cells = Array.from({ length: columns }, (_, column) => breakLines(row[column] ?? '', this.fonts, kCell.size, columnWidth - 2 * kCell.padding));
      const height = Math.max(...cells.map((lines) => lines.length)) * lineHeight + 2 * kCell.padding;
      this.ensure(height);
      const top = this.y;
      if (header) this.page.drawRectangle({ x: left, y: top - height, width: this.contentWidth, height, color: kHeaderFill });
      cells.forEach((lines, column) => {
        lines.forEach((text, index) => {
          const baseline = top - kCell.padding - kCell.size - index * lineHeight;
          this.draw(text, left + column * columnWidth + kCell.padding, baseline, kCell.size, header);
        });
      });
      for (let column = 0; column <= columns; column++) line(left + column * columnWidth, top, left + column * columnWidth, top - height);
      line(left, top, left + this.contentWidth, top);
      line(left, top - height, left + this.contentWidth, top - height);
      this.y = top - height;
    });
    this.y -= 8;
  }

  outline(entries: readonly OutlineEntry[]): void {
    if (entries.length === 0) return;
    const context = this.doc.context;
    const pages = this.doc.getPages();
    const rootRef = context.nextRef();
    const refs = entries.map(() => context.nextRef());
    entries.forEach((entry, index) => {
      const target = pages[Math.min(Math.max(entry.page, 0), pages.length - 1)];
      const item = context.obj({}) as PDFDict;
      // Text strings in UTF-16 with a byte-order mark, so Chinese bookmark titles read correctly in every viewer.
      item.set(PDFName.of('Title'), PDFHexString.fromText(entry.title));
      item.set(PDFName.of('Parent'), rootRef);
      item.set(PDFName.of('Dest'), context.obj([target.ref, PDFName.of('Fit')]) as PDFArray);
      if (index > 0) item.set(PDFName.of('Prev'), refs[index - 1]);
      if (index < entries.length - 1) item.set(PDFName.of('Next'), refs[index + 1]);
      context.assign(refs[index], item);
    });
    const root = context.obj({}) as PDFDict;
    root.set(PDFName.of('Type'), PDFName.of('Outlines'));
    root.set(PDFName.of('First'), refs[0] as PDFRef);
    root.set(PDFName.of('Last'), refs[refs.length - 1] as PDFRef);
    root.set(PDFName.of('Count'), PDFNumber.of(entries.length));
    context.assign(rootRef, root);
    this.doc.catalog.set(PDFName.of('Outlines'), rootRef);
    this.doc.catalog.set(PDFName.of('PageMode'), PDFName.of('UseOutlines'));
  }

  /** Running headers and page numbers, placed in each page's own visible box and orientation. */
  finalize(decoration: PageDecoration): void {
    const pages = this.doc.getPages();
    const skipped = decoration.skipFirst ? 1 : 0;
    const total = pages.length - skipped;
    const size = 9;
    const { top, bottom, left, right } = this.margins;
    pages.slice(skipped).forEach((page, index) => {
      const frame = pageFrame(page);
      const width = frame.width - left - right;
      const text = (value: string, x: number, y: number, textSize: number) => {
        const at = frame.toPage(x, y);
        this.drawRuns(value, at.x, at.y, textSize, page, kDecoration, frame.rotation);
      };
      if (decoration.header) {
        const y = frame.height - top / 2;
        text(decoration.header.left, left, y, size);
        text(decoration.header.right, left + width - this.textWidth(decoration.header.right, size), y, size);
        const start = frame.toPage(left, y - 5);
        const end = frame.toPage(left + width, y - 5);
        page.drawLine({ start, end, thickness: 0.5, color: kRule });
      }
      if (decoration.footer) {
        const label = `第 ${index + 1} 页 / 共 ${total} 页`;
        const y = bottom / 2;
        text(label, left + (width - this.textWidth(label, size)) / 2, y, size);
        if (decoration.footer.firm !== '') {
          const firm = decoration.footer.firm;
          text(firm, left + (width - this.textWidth(firm, 8)) / 2, y + 1.4 * size, 8);
        }
      }
    });
  }

  async save(): Promise<Uint8Array> {
    await this.fonts.writeInto();
    return this.doc.save();
  }
}

/**
 * The document when its pages can be copied as they are; null when it does not load, is encrypted (its content
 * streams would be copied still encrypted, as blank pages), its pages cannot be counted, or it has none.
 */
export async function loadUsablePdf(bytes: Uint8Array): Promise<PDFDocument | null> {
  try {
    const source = await PDFDocument.load(bytes, { ignoreEncryption: true, updateMetadata: false });
    if (source.isEncrypted) return null;
    return source.getPageCount() > 0 ? source : null;
  } catch {
    return null;
  }
}
