import type { PDFImage, PDFPage } from 'pdf-lib';
import { decodeLogo, type DecodedImage } from './images';
import { formatChineseDate } from './letterhead';
import { parseMarkdown } from './markdown';
import { layoutBlocks, marginsInPoints } from './markdownPdf';
import { PdfLayoutEngine, defaultParagraphStyle, loadUsablePdf, type OutlineEntry, type ParagraphStyle } from './pdfEngine';
import { normaliseExportStyle, type ExportStyle } from './style';
import { effectiveMetrics } from './templates';
import { createYielder } from './yieldControl';

import { UNREADABLE_REASON } from './reasons';

export { UNREADABLE_REASON, UNSUPPORTED_REASON } from './reasons';

export type DossierSource = { kind: 'pdf'; bytes: Uint8Array } | { kind: 'image'; image: DecodedImage } | { kind: 'placeholder'; reason: string };

export interface DossierDocument {
  title: string;
  category?: string | null;
  date: string | null;
  source: DossierSource;
}

export interface DossierParty {
  name: string;
  side: string;
  role: string;
}

export interface Dossier {
  title: string;
  caseNo: string | null;
  court: string | null;
  cause: string | null;
  caseType: string | null;
  role: string | null;
  parties: DossierParty[];
  summaryMarkdown: string;
  documents: DossierDocument[];
}

/** What one material becomes, decided once: the count in the contents is exactly what is appended. */
export type PlannedDocument =
  | { kind: 'pages'; pages: PDFPage[] }
  | { kind: 'image'; embedded: PDFImage; image: DecodedImage }
  | { kind: 'placeholder'; reason: string };

export function plannedPageCount(plan: PlannedDocument): number {
  return plan.kind === 'pages' ? plan.pages.length : 1;
}

/**
 * Reads every material into the target engine's document: a usable PDF's pages are copied (not yet added), an
 * image is embedded; whatever cannot be read becomes the unreadable-file placeholder.
 */
export async function planDocuments(engine: PdfLayoutEngine, documents: readonly DossierDocument[], pause: () => Promise<void> = async () => {}): Promise<PlannedDocument[]> {
  const plans: PlannedDocument[] = [];
  for (const document of documents) {
    await pause();
    plans.push(await planOne(engine, document.source));
  }
  return plans;
}

async function planOne(engine: PdfLayoutEngine, source: DossierSource): Promise<PlannedDocument> {
  const unreadable: PlannedDocument = { kind: 'placeholder', reason: UNREADABLE_REASON };
  if (source.kind === 'placeholder') return { kind: 'placeholder', reason: source.reason };
  if (source.kind === 'image') {
    try {
      return { kind: 'image', embedded: await engine.embedImage(source.image), image: source.image };
    } catch {
      return unreadable;
    }
  }
  const pdf = await loadUsablePdf(source.bytes);
  if (!pdf) return unreadable;
  try {
    const pages = await engine.doc.copyPages(pdf, pdf.getPageIndices());
    return pages.length > 0 ? { kind: 'pages', pages } : unreadable;
  } catch {
    return unreadable;
  }
}

interface FrontMatterInput {
  dossier: Dossier;
  style: ExportStyle;
  date: Date;
  logo: DecodedImage | null;
  body: ParagraphStyle;
  counts: readonly number[];
  starts: readonly number[];
  pause: () => Promise<void>;
}

const heading: ParagraphStyle = { size: 16, bold: true, leading: 1.5, after: 12, indent: 0, align: 'center' };

function particulars(input: FrontMatterInput): [string, string | null][] {
  const { dossier, style, date } = input;
  const parties = dossier.parties.map((party) => `${party.name}（${party.side}·${party.role}）`).join('、');
  const firm = style.signature !== '' ? style.signature : style.letterhead.firmName;
  return [
    ['案　　号', dossier.caseNo],
    ['案　　由', dossier.cause],
    ['审理机关', dossier.court],
    ['案件类型', dossier.caseType],
    ['我方角色', dossier.role],
    ['当 事 人', parties === '' ? null : parties],
    ['承办律师', style.letterhead.lawyer === '' ? null : style.letterhead.lawyer],
    ['律 师 所', firm === '' ? null : firm],
    ['归档日期', formatChineseDate(date)],
    ['材料份数', `${dossier.documents.length} 份`],
  ];
}

/** Cover, register, contents and summary; returns the section marks. */
async function layoutFrontMatter(engine: PdfLayoutEngine, input: FrontMatterInput): Promise<OutlineEntry[]> {
  const { dossier, style, logo, counts, starts } = input;
  const marks: OutlineEntry[] = [{ title: '封面', page: 0 }];
  engine.gap(30);
  if (logo) await engine.image(logo, 160, 70);
  if (style.letterhead.firmName !== '') engine.paragraph(style.letterhead.firmName, { size: 14, bold: true, leading: 1.4, after: 4, indent: 0, align: 'center' });
  engine.gap(90);
  engine.paragraph('案　卷', { size: 34, bold: true, leading: 1.4, after: 16, indent: 0, align: 'center' });
  engine.paragraph(dossier.title, { size: 16, bold: false, leading: 1.5, after: 40, indent: 0, align: 'center' });
  for (const [label, value] of particulars(input)) {
    if (value !== null) engine.paragraph(`${label}：${value}`, { size: 12, bold: false, leading: 1.8, after: 2, indent: 60 });
  }

  marks.push({ title: '案卷材料登记表', page: engine.pageCount() });
  engine.newPage();
  engine.paragraph('案卷材料登记表', heading);
  engine.table([
    ['序号', '材料名称', '类别', '归入日期', '页数'],
    ...dossier.documents.map((document, index) => [String(index + 1), document.title, document.category ?? '', document.date ?? '', String(counts[index])]),
  ]);

  marks.push({ title: '卷内目录', page: engine.pageCount() });
  engine.newPage();
  engine.paragraph('卷内目录', heading);
  engine.table([
    ['序号', '材料名称', '起页', '止页'],
    ...dossier.documents.map((document, index) => {
      const first = starts[index] + 1;
      return [String(index + 1), document.title, String(first), String(first + counts[index] - 1)];
    }),
  ]);

  if (dossier.summaryMarkdown.trim() !== '') {
    marks.push({ title: '办案小结', page: engine.pageCount() });
    engine.newPage();
    engine.paragraph('办案小结', heading);
    await layoutBlocks({ engine, body: input.body, pause: input.pause }, parseMarkdown(dossier.summaryMarkdown).children, 0, 0);
  }
  return marks;
}

export interface DossierOptions {
  date?: Date;
  fallbackFonts?: readonly Uint8Array[];
}

/** The case dossier: front matter laid out twice (to learn its length), then the materials, numbered throughout. */
export async function buildCaseDossier(dossier: Dossier, fontBytes: Uint8Array, styleInput: ExportStyle, options: DossierOptions = {}): Promise<Uint8Array> {
  const style = normaliseExportStyle(styleInput);
  const metrics = effectiveMetrics(style);
  const margins = marginsInPoints(metrics.margins);
  const fonts = [fontBytes, ...(options.fallbackFonts ?? [])];
  const pause = createYielder();
  const engine = await PdfLayoutEngine.create(fonts, margins);
  const plans = await planDocuments(engine, dossier.documents, pause);
  const counts = plans.map(plannedPageCount);
  const input: FrontMatterInput = {
    dossier,
    style,
    date: options.date ?? new Date(),
    logo: style.letterhead.logo === '' ? null : decodeLogo(style.letterhead.logo),
    body: { ...defaultParagraphStyle, size: metrics.bodySize, leading: metrics.lineHeight },
    counts,
    starts: counts.map(() => 0),
    pause,
  };

  const scratch = await PdfLayoutEngine.create(fonts, margins);
  await layoutFrontMatter(scratch, input);
  const starts: number[] = [];
  let next = scratch.pageCount();
  for (const count of counts) {
    starts.push(next);
    next += count;
  }
  const marks = await layoutFrontMatter(engine, { ...input, starts });

  dossier.documents.forEach((document, index) => {
    const plan = plans[index];
    if (plan.kind === 'pages') engine.appendCopiedPages(plan.pages);
    else if (plan.kind === 'image') engine.drawImagePage(plan.embedded, plan.image);
    else engine.placeholderPage(document.title, plan.reason);
  });
  await pause();
  engine.finalize({ footer: { firm: '' }, skipFirst: false });
  engine.outline([...marks, ...dossier.documents.map((document, index) => ({ title: document.title, page: starts[index] }))]);
  return engine.save();
}

/** Every text the dossier prints from its own record, for choosing the fonts. */
export function dossierTexts(dossier: Dossier, style: ExportStyle): string {
  const normalised = normaliseExportStyle(style);
  return [
    dossier.title,
    dossier.caseNo,
    dossier.cause,
    dossier.court,
    dossier.caseType,
    dossier.role,
    ...dossier.parties.flatMap((party) => [party.name, party.side, party.role]),
    dossier.summaryMarkdown,
    ...dossier.documents.flatMap((document) => [document.title, document.category, document.date, document.source.kind === 'placeholder' ? document.source.reason : '']),
    normalised.signature,
    normalised.letterhead.firmName,
    normalised.letterhead.lawyer,
    UNREADABLE_REASON,
    '案卷材料登记表卷内目录办案小结序号材料名称类别归入日期页数起页止页封面案　卷号由审理机关类型我方角色当事人承办律师所归档日期份第页共（）·、：0123456789年月日',
  ]
    .filter((text): text is string => typeof text === 'string')
    .join('\n');
}
