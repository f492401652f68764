// The browser side of exporting: the embedded fonts fetched as assets, and blobs made with the stored style.
import mainFontUrl from '@fontsource/noto-serif-sc/files/noto-serif-sc-chinese-simplified-400-normal.woff?url';
import fallbackRanges from '@fontsource/noto-serif-sc/unicode.json';
import { markdownToDocx } from './docx';
import { buildCaseDossier, dossierTexts, type Dossier } from './dossier';
import { choosePdfFonts, type FallbackSource, type PdfFontChoice } from './fallbackFonts';
import { documentText } from './markdown';
import { markdownToPdf, styleTexts } from './markdownPdf';
import { loadExportStyle } from './styleStorage';
import { woffToSfnt } from './woff';

export const DOCX_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

// The family's other 400-weight files; each becomes an asset fetched only when a document needs it.
const fallbackUrls = import.meta.glob<string>(
  [
    '../../../node_modules/@fontsource/noto-serif-sc/files/noto-serif-sc-*-400-normal.woff',
    '!../../../node_modules/@fontsource/noto-serif-sc/files/noto-serif-sc-chinese-simplified-400-normal.woff',
  ],
  {
    query: '?url',
    import: 'default',
    // Only the addresses are bundled (as strings); a file itself is fetched when a document needs it.
    eager: true,
  },
);

async function fetchBytes(url: string): Promise<Uint8Array> {
  const answer = await fetch(url);
  if (!answer.ok) throw new Error(`读取字体失败（${answer.status}）`);
  return new Uint8Array(await answer.arrayBuffer());
}

let pdfFont: Promise<Uint8Array> | undefined;

/** The PDF font as SFNT bytes, fetched and converted once per page load (a failure is kept too). */
export function loadPdfFont(): Promise<Uint8Array> {
  pdfFont ??= fetchBytes(mainFontUrl).then(woffToSfnt);
  return pdfFont;
}

const fallbackFiles = new Map<string, Promise<Uint8Array>>();

export const fallbackSource: FallbackSource = {
  ranges: Object.fromEntries(Object.entries(fallbackRanges as Record<string, string>).map(([name, range]) => [name.replace(/^\[|\]$/g, ''), range])),
  load(name) {
    let file = fallbackFiles.get(name);
    if (!file) {
      const url = Object.entries(fallbackUrls).find(([path]) => path.endsWith(`/noto-serif-sc-${name}-400-normal.woff`))?.[1];
      file = url ? fetchBytes(url) : Promise.reject(new Error(`缺少字体文件 ${name}`));
      fallbackFiles.set(name, file);
    }
    return file;
  },
};

/** The main font plus the fallbacks a text needs, and the characters none of them has. */
export async function pdfFontsFor(text: string): Promise<PdfFontChoice> {
  return choosePdfFonts(text, await loadPdfFont(), fallbackSource);
}

export async function exportDocx(markdown: string, title: string): Promise<Blob> {
  const bytes = await markdownToDocx(markdown, title, loadExportStyle());
  return new Blob([bytes as BlobPart], { type: DOCX_TYPE });
}

export interface PdfExport {
  blob: Blob;
  /** Characters no embedded font covers: they print as boxes, so the caller names them in a warning. */
  uncovered: string[];
}

export async function exportPdfWithReport(markdown: string, title: string): Promise<PdfExport> {
  const style = loadExportStyle();
  const date = new Date();
  const choice = await pdfFontsFor(`${documentText(markdown)}\n${styleTexts(style, title, date)}`);
  const [main, ...fallbackFonts] = choice.fonts;
  const bytes = await markdownToPdf(markdown, title, main, style, { date, fallbackFonts });
  return { blob: new Blob([bytes as BlobPart], { type: 'application/pdf' }), uncovered: choice.uncovered };
}

export async function exportPdf(markdown: string, title: string): Promise<Blob> {
  return (await exportPdfWithReport(markdown, title)).blob;
}

/** The case dossier with the stored style and the fonts its texts need. */
export async function exportDossier(dossier: Dossier): Promise<{ bytes: Uint8Array; uncovered: string[] }> {
  const style = loadExportStyle();
  const choice = await pdfFontsFor(dossierTexts(dossier, style));
  const [main, ...fallbackFonts] = choice.fonts;
  return { bytes: await buildCaseDossier(dossier, main, style, { fallbackFonts }), uncovered: choice.uncovered };
}
