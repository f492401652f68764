import type { List, RootContent } from 'mdast';
import { decodeLogo, type DecodedImage } from './images';
import { coverFields, footerFirmLine, letterheadBlock, signatureLines } from './letterhead';
import { parseMarkdown, plainText } from './markdown';
import { PdfLayoutEngine, defaultParagraphStyle, type PageMargins, type ParagraphStyle } from './pdfEngine';
import { normaliseExportStyle, type ExportStyle } from './style';
import { effectiveMetrics, type Margins } from './templates';
import { createYielder } from './yieldControl';

export const mmToPt = (mm: number) => (mm / 25.4) * 72;

export function marginsInPoints(margins: Margins): PageMargins {
  return { top: mmToPt(margins.top), right: mmToPt(margins.right), bottom: mmToPt(margins.bottom), left: mmToPt(margins.left) };
}

export interface BodyLayout {
  engine: PdfLayoutEngine;
  body: ParagraphStyle;
  pause: () => Promise<void>;
}

export function headingSize(depth: number): number {
  return Math.max(11, 17 - 1.5 * depth);
}

function listBlocks(layout: BodyLayout, list: List, indent: number): void {
  list.children.forEach((item, index) => {
    const marker = list.ordered ? `${(list.start ?? 1) + index}. ` : '• ';
    item.children.forEach((child, childIndex) => {
      if (child.type === 'list') {
        listBlocks(layout, child, indent + 18);
        return;
      }
      const text = child.type === 'paragraph' ? plainText(child) : '';
      const style = { ...layout.body, after: 2, indent: indent + 14, firstLine: 0 };
      layout.engine.paragraph(text, style, childIndex === 0 ? marker : undefined);
    });
  });
}

/** Lays out Markdown body blocks at the current position; `firstLine` is the paragraphs' first-line indent. */
export async function layoutBlocks(layout: BodyLayout, blocks: readonly RootContent[], indent: number, firstLine: number): Promise<void> {
  const { engine, body } = layout;
  for (const block of blocks) {
    await layout.pause();
    switch (block.type) {
      case 'heading':
        engine.gap(6);
        engine.paragraph(plainText(block), { size: headingSize(block.depth), bold: true, leading: 1.4, after: 4, indent });
        break;
      case 'paragraph':
        engine.paragraph(plainText(block), { ...body, indent, firstLine });
        break;
      case 'list':
        listBlocks(layout, block, indent);
        engine.gap(4);
        break;
      case 'table':
        engine.gap(4);
        engine.table(block.children.map((row) => row.children.map((cell) => plainText(cell))));
        break;
      case 'blockquote':
        await layoutBlocks(layout, block.children, indent + 14, 0);
        break;
      case 'code':
        engine.paragraph(block.value, { ...body, indent: indent + 14, firstLine: 0 });
        break;
      case 'thematicBreak':
        break;
      default: {
        const text = plainText(block);
        if (text !== '') engine.paragraph(text, { ...body, indent, firstLine });
      }
    }
  }
}

export interface PdfOptions {
  date?: Date;
  /** Fonts for characters the main font lacks, tried in order (SFNT or WOFF). */
  fallbackFonts?: readonly Uint8Array[];
}

const centred = (size: number, bold: boolean, after: number): ParagraphStyle => ({ size, bold, leading: 1.4, after, indent: 0, align: 'center' });

async function logoIfAny(engine: PdfLayoutEngine, logo: DecodedImage | null, maxWidth: number, maxHeight: number): Promise<void> {
  if (logo) await engine.image(logo, maxWidth, maxHeight);
}

/** Markdown as a PDF in the given export style, with the font embedded whole. */
export async function markdownToPdf(markdown: string, title: string, fontBytes: Uint8Array, styleInput: ExportStyle, options: PdfOptions = {}): Promise<Uint8Array> {
  const style = normaliseExportStyle(styleInput);
  const metrics = effectiveMetrics(style);
  const { template } = metrics;
  const date = options.date ?? new Date();
  const logo = style.letterhead.logo === '' ? null : decodeLogo(style.letterhead.logo);
  const engine = await PdfLayoutEngine.create([fontBytes, ...(options.fallbackFonts ?? [])], marginsInPoints(metrics.margins));
  const body: ParagraphStyle = { ...defaultParagraphStyle, size: metrics.bodySize, leading: metrics.lineHeight };

  if (template.cover) {
    const fields = coverFields(style, title, date);
    engine.gap(40);
    await logoIfAny(engine, logo, 160, 70);
    if (fields.firmName !== '') engine.paragraph(fields.firmName, centred(14, true, 4));
    engine.gap(200);
    engine.paragraph(fields.title, centred(26, true, 24));
    if (fields.docNo !== '') engine.paragraph(fields.docNo, centred(12, false, 4));
    if (fields.date !== '') {
      engine.gap(260);
      engine.paragraph(fields.date, centred(12, false, 6));
    }
    engine.newPage();
  }
  if (template.letterheadTop) {
    const texts = letterheadBlock(style, date);
    await logoIfAny(engine, logo, 130, 46);
    if (texts.firmName !== '') engine.paragraph(texts.firmName, centred(18, true, 2));
    if (texts.contact !== '') engine.paragraph(texts.contact, centred(9, false, 2));
    engine.rule();
    if (texts.docNo !== '') {
      engine.gap(6);
      engine.paragraph(texts.docNo, { size: 11, bold: false, leading: 1.4, after: 2, indent: 0 });
    }
    engine.gap(10);
  }
  engine.title(title, metrics.titleSize);
  const layout: BodyLayout = { engine, body, pause: createYielder() };
  await layoutBlocks(layout, parseMarkdown(markdown).children, 0, metrics.firstLineIndent ? 2 * metrics.bodySize : 0);
  const signature = signatureLines(style, template, date);
  if (signature.length > 0) engine.gap(12);
  for (const line of signature) engine.paragraph(line, { ...body, after: 2, align: 'right' });

  engine.finalize({
    header: template.header === 'firm-title' ? { left: style.letterhead.firmName, right: title } : undefined,
    footer: template.footer === 'none' ? undefined : { firm: template.footer === 'firm-page' ? footerFirmLine(style) : '' },
    skipFirst: template.cover,
  });
  return engine.save();
}

/** Every text a styled document prints besides its Markdown body, for choosing the fonts. */
export function styleTexts(style: ExportStyle, title: string, date: Date = new Date()): string {
  const normalised = normaliseExportStyle(style);
  const { template } = effectiveMetrics(normalised);
  const head = letterheadBlock(normalised, date);
  return [title, head.firmName, head.contact, head.docNo, footerFirmLine(normalised), ...signatureLines(normalised, template, date), '第 页 / 共'].join('\n');
}
