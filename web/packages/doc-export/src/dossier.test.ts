// @vitest-environment node
import { PDFDict, PDFDocument, PDFHexString, PDFName, PDFRef } from 'pdf-lib';
import { beforeAll, describe, expect, test } from 'vitest';
import { buildCaseDossier, planDocuments, plannedPageCount, UNREADABLE_REASON, UNSUPPORTED_REASON, type Dossier, type DossierSource } from './dossier';
import { PdfLayoutEngine } from './pdfEngine';
import { defaultExportStyle } from './style';
import { shippedFont } from './testing/fixtureFont';
import { woffToSfnt } from './woff';

let font: Uint8Array;
beforeAll(() => {
  font = woffToSfnt(shippedFont());
});

async function pdfWithPages(count: number, save: { addDefaultPage?: boolean } = {}): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let i = 0; i < count; i++) doc.addPage([300, 400]);
  return doc.save(save);
}

async function encryptedPdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.addPage();
  doc.context.trailerInfo.Encrypt = doc.context.obj({ Filter: 'Standard', V: 5, R: 6 });
  return doc.save();
}

// The smallest valid PNG: one white pixel.
const onePixelPng = Uint8Array.from(
  atob('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg=='),
  (c) => c.charCodeAt(0),
);

function outlineOf(doc: PDFDocument): { title: string; page: number }[] {
  const pages = doc.getPages().map((page) => page.ref.toString());
  const root = doc.catalog.lookup(PDFName.of('Outlines'), PDFDict);
  const entries: { title: string; page: number }[] = [];
  let ref = root.get(PDFName.of('First')) as PDFRef | undefined;
  while (ref) {
    const item = doc.context.lookup(ref, PDFDict);
    const dest = item.lookup(PDFName.of('Dest')) as unknown as { get(i: number): PDFRef };
    entries.push({ title: (item.lookup(PDFName.of('Title')) as PDFHexString).decodeText(), page: pages.indexOf(dest.get(0).toString()) });
    ref = item.get(PDFName.of('Next')) as PDFRef | undefined;
  }
  return entries;
}

const dossier = (documents: Dossier['documents'], summaryMarkdown = '## 结案\n调解结案。'): Dossier => ({
  title: '张三诉李四',
  caseNo: null,
  court: null,
  cause: null,
  caseType: '民事',
  role: '原告代理',
  parties: [],
  summaryMarkdown,
  documents,
});

describe('the dossier plan: what is counted is what is appended', () => {
  test.each<[string, () => Promise<DossierSource>, string, number]>([
    ['a PDF of three pages', async () => ({ kind: 'pdf', bytes: await pdfWithPages(3) }), 'pages', 3],
    ['an encrypted PDF', async () => ({ kind: 'pdf', bytes: await encryptedPdf() }), UNREADABLE_REASON, 1],
    ['a PDF without pages', async () => ({ kind: 'pdf', bytes: await pdfWithPages(0, { addDefaultPage: false }) }), UNREADABLE_REASON, 1],
    ['bytes that are not a PDF', async () => ({ kind: 'pdf', bytes: new TextEncoder().encode('%PDF-1.7 garbage') }), UNREADABLE_REASON, 1],
    ['a PNG', async () => ({ kind: 'image', image: { type: 'png', bytes: onePixelPng } }), 'image', 1],
    ['a PNG whose bytes cannot be embedded', async () => ({ kind: 'image', image: { type: 'png', bytes: onePixelPng.subarray(0, 30) } }), UNREADABLE_REASON, 1],
    ['a JPEG that is not one', async () => ({ kind: 'image', image: { type: 'jpg', bytes: new Uint8Array([1, 2, 3]) } }), UNREADABLE_REASON, 1],
    ['an unsupported format', async () => ({ kind: 'placeholder', reason: UNSUPPORTED_REASON }), UNSUPPORTED_REASON, 1],
  ])('%s', async (_name, source, outcome, count) => {
    const engine = await PdfLayoutEngine.create(font);
    const [plan] = await planDocuments(engine, [{ title: '材料', date: null, source: await source() }]);
    expect(plan.kind === 'placeholder' ? plan.reason : plan.kind).toBe(outcome);
    expect(plannedPageCount(plan)).toBe(count);
  });

  test('every start page in the outline follows the counted pages, broken files included', async () => {
    const documents: Dossier['documents'] = [
      { title: '空文件', date: null, source: { kind: 'pdf', bytes: await pdfWithPages(0, { addDefaultPage: false }) } },
      { title: '加密文件', date: null, source: { kind: 'pdf', bytes: await encryptedPdf() } },
      { title: '两页', date: null, source: { kind: 'pdf', bytes: await pdfWithPages(2) } },
    ];
    const doc = await PDFDocument.load(await buildCaseDossier(dossier(documents, ''), font, defaultExportStyle()));
    expect(doc.getPageCount()).toBe(3 + 1 + 1 + 2);
    expect(outlineOf(doc).slice(3)).toEqual([
      { title: '空文件', page: 3 },
      { title: '加密文件', page: 4 },
      { title: '两页', page: 5 },
    ]);
  });
});

describe('buildCaseDossier', () => {
  test('3 + 1 pages with a one-page summary: 8 pages and six outline entries', async () => {
    const documents: Dossier['documents'] = [
      { title: '起诉状', category: '诉讼文书', date: '3月1日', source: { kind: 'pdf', bytes: await pdfWithPages(3) } },
      { title: '证据', date: null, source: { kind: 'pdf', bytes: await pdfWithPages(1) } },
    ];
    const doc = await PDFDocument.load(await buildCaseDossier(dossier(documents), font, defaultExportStyle(), { date: new Date(2026, 2, 5) }));
    expect(doc.getPageCount()).toBe(8);
    expect(outlineOf(doc)).toEqual([
      { title: '封面', page: 0 },
      { title: '案卷材料登记表', page: 1 },
      { title: '卷内目录', page: 2 },
      { title: '办案小结', page: 3 },
      { title: '起诉状', page: 4 },
      { title: '证据', page: 7 },
    ]);
    expect(doc.catalog.get(PDFName.of('PageMode'))).toBe(PDFName.of('UseOutlines'));
  });

  test.each(['', '  \n\t '])('a blank summary (%j) leaves out its page and outline entry', async (summary) => {
    const doc = await PDFDocument.load(await buildCaseDossier(dossier([], summary), font, defaultExportStyle()));
    expect(doc.getPageCount()).toBe(3);
    expect(outlineOf(doc).map((entry) => entry.title)).toEqual(['封面', '案卷材料登记表', '卷内目录']);
  });

  test('a register longer than a page moves the contents and every start page in both passes', async () => {
    const documents = Array.from({ length: 60 }, (_, i) => ({ title: `证据${i + 1}`, date: null, source: { kind: 'placeholder' as const, reason: UNSUPPORTED_REASON } }));
    const doc = await PDFDocument.load(await buildCaseDossier(dossier(documents, ''), font, defaultExportStyle()));
    const outline = outlineOf(doc);
    const contents = outline.find((entry) => entry.title === '卷内目录')!.page;
    expect(contents).toBeGreaterThan(2);
    const firstMaterial = outline[3].page;
    expect(firstMaterial).toBeGreaterThan(contents + 1);
    expect(doc.getPageCount()).toBe(firstMaterial + 60);
    expect(outline.slice(3).map((entry) => entry.page)).toEqual(Array.from({ length: 60 }, (_, i) => firstMaterial + i));
  });
});
