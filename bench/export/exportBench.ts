// Lays out the two large exports once each (after a one-page warm-up, the session's first export) and reports
// time and peak memory.
// The process's CPU time is reported beside the wall time: on a shared machine it is the steadier figure.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { buildCaseDossier, type DossierDocument } from '../../web/packages/doc-export/src/dossier';
import { markdownToPdf } from '../../web/packages/doc-export/src/markdownPdf';
import { defaultExportStyle } from '../../web/packages/doc-export/src/style';
import { woffToSfnt } from '../../web/packages/doc-export/src/woff';

const kLimitMs = 5000;
const kLimitRss = 1024 * 1024 * 1024;

const require = createRequire(join(process.cwd(), 'package.json'));
const fontDir = join(dirname(require.resolve('@fontsource/noto-serif-sc/package.json')), 'files');
const font = woffToSfnt(new Uint8Array(readFileSync(join(fontDir, 'noto-serif-sc-chinese-simplified-400-normal.woff'))));
const scan = new Uint8Array(readFileSync(process.argv[2]));
const style = defaultExportStyle();

interface Timing {
  ms: number;
  cpuMs: number;
}

async function timed<T>(run: () => Promise<T>): Promise<[T, Timing]> {
  const start = performance.now();
  const cpu = process.cpuUsage();
  const result = await run();
  const used = process.cpuUsage(cpu);
  return [result, { ms: performance.now() - start, cpuMs: (used.user + used.system) / 1000 }];
}

function report(name: string, { ms, cpuMs }: Timing, pages: number, bytes: number): boolean {
  const ok = ms < kLimitMs;
  const seconds = (value: number) => (value / 1000).toFixed(2);
  console.log(`${name}: ${pages} pages, ${(bytes / 1e6).toFixed(1)} MB, ${seconds(ms)} s (target < 5 s) ${ok ? 'ok' : 'SLOW'}, CPU ${seconds(cpuMs)} s`);
  return ok;
}

async function scannedPdf(pages: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const image = await doc.embedJpg(scan);
  for (let i = 0; i < pages; i++) doc.addPage([595.28, 841.89]).drawImage(image, { x: 0, y: 0, width: 595.28, height: 841.89 });
  return doc.save();
}

const paragraph = '本所律师根据委托人提供的材料，对合同的订立、履行及违约责任进行了审查，认为被告未按约定期限支付货款，应当承担继续履行及赔偿损失的责任。';
const markdown = Array.from({ length: 2260 }, (_, i) => (i % 50 === 0 ? `## 第 ${i / 50 + 1} 部分\n\n${paragraph.repeat(3)}` : paragraph.repeat(3))).join('\n\n');

// The first export of a session also compresses the font file, which later exports reuse.
const [onePage, onePageTime] = await timed(() => markdownToPdf('短文一段。', '一页', font, style));
console.log(`one-page PDF: ${(onePage.length / 1e6).toFixed(2)} MB (the font is embedded whole), the session's first export: ${(onePageTime.ms / 1000).toFixed(2)} s, CPU ${(onePageTime.cpuMs / 1000).toFixed(2)} s`);

const [longPdf, longTime] = await timed(() => markdownToPdf(markdown, '长文档', font, style));
const longPages = (await PDFDocument.load(longPdf)).getPageCount();
let ok = report('Markdown PDF', longTime, longPages, longPdf.length);

const documents: DossierDocument[] = [];
for (let i = 0; i < 20; i++) documents.push({ title: `扫描件${i + 1}`, category: '证据', date: null, source: { kind: 'pdf', bytes: await scannedPdf(25) } });
const dossier = { title: '基准案件', caseNo: null, court: null, cause: null, caseType: '民事', role: '原告代理', parties: [], summaryMarkdown: '', documents };
const [dossierPdf, dossierTime] = await timed(() => buildCaseDossier(dossier, font, style));
ok = report('dossier', dossierTime, (await PDFDocument.load(dossierPdf)).getPageCount(), dossierPdf.length) && ok;

const rss = process.resourceUsage().maxRSS * 1024;
console.log(`peak RSS: ${(rss / 1e6).toFixed(0)} MB (target < 1024 MB) ${rss < kLimitRss ? 'ok' : 'HIGH'}`);
if (!ok || rss >= kLimitRss) process.exitCode = 1;
