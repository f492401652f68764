import {
  AlignmentType,
  BorderStyle,
  Document,
  Footer,
  Header,
  HeadingLevel,
  ImageRun,
  Packer,
  PageNumber,
  Paragraph,
  TabStopType,
  Table,
  TableCell,
  TableRow,
  TextRun,
  WidthType,
  type IParagraphOptions,
  type ISectionOptions,
  type ParagraphChild,
} from 'docx';
import type { List, PhrasingContent, RootContent } from 'mdast';
import { decodeLogo, fitWithin, imageSize, type DecodedImage } from './images';
import { coverFields, footerFirmLine, letterheadBlock, signatureLines } from './letterhead';
import { parseMarkdown, plainText } from './markdown';
import { normaliseExportStyle, type ExportStyle } from './style';
import { effectiveMetrics, type Margins } from './templates';

export const A4_TWIPS = { width: 11906, height: 16838 } as const;

const twips = (mm: number) => Math.round((mm / 25.4) * 1440);
const halfPoints = (pt: number) => Math.round(2 * pt);
const kRule = { style: BorderStyle.SINGLE, size: 6, color: '999999', space: 4 } as const;
const kHeadings = [HeadingLevel.HEADING_1, HeadingLevel.HEADING_2, HeadingLevel.HEADING_3, HeadingLevel.HEADING_4, HeadingLevel.HEADING_5, HeadingLevel.HEADING_6];
const kCodeFont = 'Menlo';

/** The width between the side margins, where a right tab stop puts the header title flush with the text. */
export function textWidthTwips(margins: Margins): number {
  return A4_TWIPS.width - twips(margins.left) - twips(margins.right);
}

interface RunFormat {
  bold?: boolean;
  italics?: boolean;
  code?: boolean;
}

function inlineRuns(nodes: PhrasingContent[], format: RunFormat = {}): ParagraphChild[] {
  const runs: ParagraphChild[] = [];
  for (const node of nodes) {
    if (node.type === 'text') runs.push(new TextRun({ text: node.value, bold: format.bold, italics: format.italics, font: format.code ? kCodeFont : undefined }));
    else if (node.type === 'inlineCode') runs.push(new TextRun({ text: node.value, bold: format.bold, italics: format.italics, font: kCodeFont }));
    else if (node.type === 'break') runs.push(new TextRun({ break: 1 }));
    else if (node.type === 'strong') runs.push(...inlineRuns(node.children, { ...format, bold: true }));
    else if (node.type === 'emphasis') runs.push(...inlineRuns(node.children, { ...format, italics: true }));
    else if ('children' in node) runs.push(...inlineRuns(node.children as PhrasingContent[], format));
    else if (node.type === 'html') runs.push(new TextRun({ text: node.value }));
  }
  return runs;
}

function imageRun(image: DecodedImage, maxWidth: number, maxHeight: number): ImageRun {
  const size = imageSize(image);
  const fitted = size ? fitWithin(size.width, size.height, maxWidth, maxHeight) : { width: maxWidth, height: maxHeight };
  return new ImageRun({ type: image.type, data: image.bytes, transformation: { width: Math.round(fitted.width), height: Math.round(fitted.height) } });
}

interface BodyContext {
  /** Body paragraphs start two characters in. */
  firstLineIndent: boolean;
}

type XmlNode = { [key: string]: unknown };

/**
 * A body paragraph indented two characters on its first line, in Word's character units, so the indent follows
 * a later change of font size. The writer knows only fixed indents, so its properties get Word's own element.
 */
class IndentedParagraph extends Paragraph {
  override prepForXml(context: Parameters<Paragraph['prepForXml']>[0]) {
    const xml = super.prepForXml(context) as { 'w:p': XmlNode[] } | undefined;
    const properties = xml?.['w:p'].find((child) => 'w:pPr' in child)?.['w:pPr'] as XmlNode[] | undefined;
    if (properties) properties.push({ 'w:ind': { _attr: { 'w:firstLineChars': 200 } } });
    else xml?.['w:p'].unshift({ 'w:pPr': [{ 'w:ind': { _attr: { 'w:firstLineChars': 200 } } }] });
    return xml;
  }
}

function listParagraphs(list: List, level: number): Paragraph[] {
  const out: Paragraph[] = [];
  list.children.forEach((item, index) => {
    const marker = list.ordered ? `${(list.start ?? 1) + index}. ` : '• ';
    let first = true;
    for (const child of item.children) {
      if (child.type === 'list') {
        out.push(...listParagraphs(child, level + 1));
        continue;
      }
      const runs = child.type === 'paragraph' ? inlineRuns(child.children) : [];
      if (first) runs.unshift(new TextRun({ text: marker }));
      first = false;
      out.push(new Paragraph({ children: runs, indent: { left: 360 + 360 * level }, spacing: { after: 60 } }));
    }
  });
  return out;
}

function bodyBlocks(blocks: RootContent[], context: BodyContext): (Paragraph | Table)[] {
  const out: (Paragraph | Table)[] = [];
  for (const block of blocks) {
    switch (block.type) {
      case 'heading':
        out.push(new Paragraph({ heading: kHeadings[block.depth - 1], children: inlineRuns(block.children), spacing: { before: 240, after: 120 } }));
        break;
      case 'paragraph':
        out.push(new (context.firstLineIndent ? IndentedParagraph : Paragraph)({ children: inlineRuns(block.children), spacing: { after: 120 } }));
        break;
      case 'list':
        out.push(...listParagraphs(block, 0));
        break;
      case 'table':
        out.push(
          new Table({
            width: { size: 100, type: WidthType.PERCENTAGE },
            rows: block.children.map(
              (row, rowIndex) =>
                new TableRow({
                  tableHeader: rowIndex === 0,
                  children: row.children.map(
                    (cell) => new TableCell({ children: [new Paragraph({ children: inlineRuns(cell.children, { bold: rowIndex === 0 }) })] }),
                  ),
                }),
            ),
          }),
        );
        break;
      case 'blockquote':
        out.push(...bodyBlocks(block.children, { firstLineIndent: false }));
        break;
      case 'code':
        out.push(new Paragraph({ children: [new TextRun({ text: block.value, font: kCodeFont })], spacing: { after: 120 } }));
        break;
      case 'thematicBreak':
        out.push(new Paragraph({}));
        break;
      default: {
        const text = plainText(block);
        if (text !== '') out.push(new Paragraph({ children: [new TextRun({ text })] }));
      }
    }
  }
  return out;
}

function centred(text: string, size: number, options: Partial<IParagraphOptions> = {}, bold = false): Paragraph {
  return new Paragraph({ alignment: AlignmentType.CENTER, children: [new TextRun({ text, size: halfPoints(size), bold })], ...options });
}

/** Markdown as a .docx in the given export style. */
export async function markdownToDocx(markdown: string, title: string, styleInput: ExportStyle, options: { date?: Date } = {}): Promise<Uint8Array> {
  const style = normaliseExportStyle(styleInput);
  const metrics = effectiveMetrics(style);
  const { template } = metrics;
  const date = options.date ?? new Date();
  const logo = style.letterhead.logo === '' ? null : decodeLogo(style.letterhead.logo);
  const page = {
    size: { width: A4_TWIPS.width, height: A4_TWIPS.height },
    margin: {
      top: twips(metrics.margins.top),
      right: twips(metrics.margins.right),
      bottom: twips(metrics.margins.bottom),
      left: twips(metrics.margins.left),
    },
  };

  const main: (Paragraph | Table)[] = [];
  if (template.letterheadTop) {
    const texts = letterheadBlock(style, date);
    if (logo) main.push(new Paragraph({ alignment: AlignmentType.CENTER, spacing: { after: 120 }, children: [imageRun(logo, 180, 64)] }));
    if (texts.firmName !== '') main.push(centred(texts.firmName, 18, { spacing: { after: 60 } }, true));
    // Always present: its bottom border is the rule under the letterhead.
    main.push(centred(texts.contact, 9, { spacing: { after: 120 }, border: { bottom: kRule } }));
    if (texts.docNo !== '') main.push(new Paragraph({ spacing: { before: 200, after: 120 }, children: [new TextRun({ text: texts.docNo, size: halfPoints(11) })] }));
  }
  const titleFont = template.id === 'pleading' ? '宋体' : metrics.bodyFont;
  main.push(
    new Paragraph({
      alignment: AlignmentType.CENTER,
      spacing: { before: template.letterheadTop ? 240 : 0, after: 240 },
      children: [new TextRun({ text: title, bold: true, size: halfPoints(metrics.titleSize), font: titleFont })],
    }),
  );
  main.push(...bodyBlocks(parseMarkdown(markdown).children, { firstLineIndent: metrics.firstLineIndent }));
  signatureLines(style, template, date).forEach((line, index) =>
    main.push(new Paragraph({ alignment: AlignmentType.RIGHT, spacing: { before: index === 0 ? 480 : 60 }, children: [new TextRun(line)] })),
  );

  const headers =
    template.header === 'none'
      ? undefined
      : {
          default: new Header({
            children: [
              new Paragraph({
                tabStops: [{ type: TabStopType.RIGHT, position: textWidthTwips(metrics.margins) }],
                border: { bottom: kRule },
                children: [new TextRun({ text: style.letterhead.firmName, size: halfPoints(9) }), new TextRun({ text: `\t${title}`, size: halfPoints(9) })],
              }),
            ],
          }),
        };
  const footerLine = template.footer === 'firm-page' ? footerFirmLine(style) : '';
  const footers =
    template.footer === 'none'
      ? undefined
      : {
          default: new Footer({
            children: [
              ...(footerLine === '' ? [] : [centred(footerLine, 8, { spacing: { after: 40 } })]),
              new Paragraph({
                alignment: AlignmentType.CENTER,
                children: [new TextRun({ size: halfPoints(9), children: ['第 ', PageNumber.CURRENT, ' 页 / 共 ', PageNumber.TOTAL_PAGES, ' 页'] })],
              }),
            ],
          }),
        };

  const sections: ISectionOptions[] = [];
  if (template.cover) {
    const fields = coverFields(style, title, date);
    const cover: Paragraph[] = [];
    if (logo) cover.push(new Paragraph({ alignment: AlignmentType.CENTER, children: [imageRun(logo, 220, 90)] }));
    if (fields.firmName !== '') cover.push(centred(fields.firmName, 14, { spacing: { after: 120 } }, true));
    cover.push(centred(fields.title, 26, { spacing: { before: 3600, after: 480 } }, true));
    if (fields.docNo !== '') cover.push(centred(fields.docNo, 12));
    if (fields.date !== '') cover.push(centred(fields.date, 12, { spacing: { before: 4800 } }));
    sections.push({ properties: { page }, children: cover });
  }
  sections.push({ properties: { page }, headers, footers, children: main });

  // Word's own heading styles are blue (and italic at level 4); a filed document wants them black in the body font.
  const heading = (level: number) => ({ run: { color: '000000', italics: false, bold: true, font: metrics.bodyFont, size: halfPoints(Math.max(metrics.bodySize, 17 - 1.5 * level)) } });
  const document = new Document({
    styles: {
      default: {
        document: { run: { font: metrics.bodyFont, size: halfPoints(metrics.bodySize) }, paragraph: { spacing: { line: Math.round(240 * metrics.lineHeight) } } },
        heading1: heading(1),
        heading2: heading(2),
        heading3: heading(3),
        heading4: heading(4),
        heading5: heading(5),
        heading6: heading(6),
      },
    },
    sections,
  });
  return new Uint8Array(await Packer.toArrayBuffer(document));
}
