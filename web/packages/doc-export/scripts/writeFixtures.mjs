// Writes export fixtures for the Debian-tool checks (tests/export): every template as .docx and .pdf, and a
// case dossier built from awkward materials. Runs in Node without a browser; Vite's module runner loads the
// TypeScript sources. Usage: node writeFixtures.mjs OUT_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runnerImport } from 'vite';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) throw new Error('usage: writeFixtures.mjs OUT_DIR');
mkdirSync(out, { recursive: true });

const { module: doc } = await runnerImport(join(here, '../src/index.ts'), { configFile: false, logLevel: 'error' });
const { PDFDocument, StandardFonts, degrees } = await import('pdf-lib');
const require = createRequire(import.meta.url);
const fontDir = join(dirname(require.resolve('@fontsource/noto-serif-sc/package.json')), 'files');
const fontFile = (name) => new Uint8Array(readFileSync(join(fontDir, `noto-serif-sc-${name}-400-normal.woff`)));
const mainWoff = fontFile('chinese-simplified');
const mainFont = doc.woffToSfnt(mainWoff);
const ranges = Object.fromEntries(Object.entries(require('@fontsource/noto-serif-sc/unicode.json')).map(([name, range]) => [name.replace(/^\[|\]$/g, ''), range]));
const fallbackSource = { ranges, load: async (name) => fontFile(name) };
const date = new Date(2026, 2, 5);
const manifest = { mainWoff: join(fontDir, 'noto-serif-sc-chinese-simplified-400-normal.woff'), mainSfnt: 'main-font.otf', documents: [], dossiers: [] };
writeFileSync(join(out, manifest.mainSfnt), mainFont);

// Hanzi of GB2312's second level that the main file lacks but another file of the family has.
function gb2312SecondLevel() {
  const decoder = new TextDecoder('gbk');
  const chars = [];
  for (let lead = 0xd8; lead <= 0xf7; lead++) {
    for (let trail = 0xa1; trail <= 0xfe; trail++) {
      const char = decoder.decode(new Uint8Array([lead, trail]));
      if (char.length === 1 && char !== '\ufffd') chars.push(char);
    }
  }
  return chars;
}
const mainLacks = (await doc.choosePdfFonts(gb2312SecondLevel().join(''), mainFont)).uncovered.filter((_, i) => i % 97 === 0).slice(0, 4);
const rareLine = `①≤→□√℃ 与 ${mainLacks.join('')}`;

const markdown = [
  '# 一、案件事实',
  '原告与被告于 2025 年签订《买卖合同》，约定货款 120,000 元。The buyer shall pay within thirty days of delivery.',
  '## 二、争议焦点',
  '3. 第三项',
  '4. 第四项',
  '   - 嵌套要点',
  '',
  '| 项目 | 金额 |',
  '| --- | --- |',
  '| 货款 | 120000 |',
  '| 利息 | 3000 | 备注 |',
  '',
  '> 引用的证据说明。',
  '',
  '```',
  'code block',
  '```',
  '',
  '**加粗** 与 *倾斜* 与 `代码`。',
  '',
  rareLine,
  '',
  ...Array.from({ length: 40 }, (_, i) => `第 ${i + 1} 段：本所律师审阅了委托人提供的全部材料，并就相关法律问题进行了分析论证，现出具意见如下。`),
].join('\n');

const style = (template) =>
  doc.normaliseExportStyle({
    template,
    signature: '广东某某律师事务所',
    showDate: true,
    letterhead: { firmName: '广东某某律师事务所', address: '广州市天河区某路 1 号', postalCode: '510000', phone: '020-00000000', lawyer: '张三', licenseNo: '14401200000000000', docNo: '粤某律函' },
  });

for (const template of doc.layoutTemplates) {
  const title = `${template.name}导出样例`;
  const chosen = doc.effectiveMetrics(style(template.id));
  const docx = await doc.markdownToDocx(markdown, title, style(template.id), { date });
  writeFileSync(join(out, `${template.id}.docx`), docx);
  const fonts = await doc.choosePdfFonts(`${doc.documentText(markdown)}\n${doc.styleTexts(style(template.id), title, date)}`, mainFont, fallbackSource);
  const pdf = await doc.markdownToPdf(markdown, title, fonts.fonts[0], style(template.id), { date, fallbackFonts: fonts.fonts.slice(1) });
  writeFileSync(join(out, `${template.id}.pdf`), pdf);
  const twips = (mm) => Math.round((mm / 25.4) * 1440);
  manifest.documents.push({
    template: template.id,
    title,
    cover: template.cover,
    footer: template.footer !== 'none',
    header: template.header !== 'none',
    margins: { top: twips(chosen.margins.top), right: twips(chosen.margins.right), bottom: twips(chosen.margins.bottom), left: twips(chosen.margins.left) },
    rareLine,
    uncovered: fonts.uncovered,
  });
}

// Dossier materials.
async function pdfOf(pages, label, options = {}) {
  const file = await PDFDocument.create();
  const font = await file.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < pages; i++) {
    const page = file.addPage(options.size ?? [595.28, 841.89]);
    if (options.rotate) page.setRotation(degrees(options.rotate));
    page.drawText(`${label} page ${i + 1}`, { x: 60, y: page.getHeight() - 80, size: 20, font });
  }
  return file.save();
}
const encryptedPlain = join(out, 'plain-for-encryption.pdf');
writeFileSync(encryptedPlain, await pdfOf(2, 'secret'));
execFileSync('qpdf', ['--encrypt', '', 'owner', '256', '--', encryptedPlain, join(out, 'encrypted.pdf')]);
const encrypted = new Uint8Array(readFileSync(join(out, 'encrypted.pdf')));

// A phone photo: a portrait picture stored sideways with EXIF orientation 6.
const photoPdf = join(out, 'photo-source.pdf');
{
  const file = await PDFDocument.create();
  const page = file.addPage([400, 300]);
  const font = await file.embedFont(StandardFonts.HelveticaBold);
  page.drawRectangle({ x: 0, y: 0, width: 400, height: 300, color: (await import('pdf-lib')).rgb(0.85, 0.9, 1) });
  page.drawText('UP ->', { x: 250, y: 140, size: 40, font });
  writeFileSync(photoPdf, await file.save());
}
execFileSync('pdftoppm', ['-jpeg', '-r', '36', '-singlefile', photoPdf, join(out, 'photo')]);
const jpeg = new Uint8Array(readFileSync(join(out, 'photo.jpg')));
const exif = new Uint8Array([
  0xff, 0xe1, 0x00, 0x22, 0x45, 0x78, 0x69, 0x66, 0x00, 0x00,
  0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08,
  0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,
  0x00, 0x00, 0x00, 0x00,
]);
const photo = new Uint8Array(jpeg.length + exif.length);
photo.set(jpeg.subarray(0, 2));
photo.set(exif, 2);
photo.set(jpeg.subarray(2), 2 + exif.length);
writeFileSync(join(out, 'photo-exif6.jpg'), photo);

const emptyPdf = await (await PDFDocument.create()).save({ addDefaultPage: false });
const documents = [
  { title: '起诉状', category: '诉讼文书', date: '3月1日', source: { kind: 'pdf', bytes: await pdfOf(3, 'complaint') } },
  { title: '证据目录', category: '证据', date: '3月2日', source: { kind: 'pdf', bytes: await pdfOf(1, 'evidence') } },
  { title: '现场照片', category: '证据', date: null, source: { kind: 'image', image: { type: 'jpg', bytes: photo } } },
  { title: '加密的判决书', category: '裁判文书', date: null, source: { kind: 'pdf', bytes: encrypted } },
  { title: '空白文件', category: null, date: null, source: { kind: 'pdf', bytes: emptyPdf } },
  { title: '横向附表', category: '证据', date: null, source: { kind: 'pdf', bytes: await pdfOf(1, 'landscape', { size: [841.89, 595.28] }) } },
  { title: '旋转扫描件', category: '证据', date: null, source: { kind: 'pdf', bytes: await pdfOf(2, 'rotated', { rotate: 90 }) } },
  { title: '信纸尺寸', category: '证据', date: null, source: { kind: 'pdf', bytes: await pdfOf(1, 'letter', { size: [612, 792] }) } },
  { title: '代理词草稿', category: '诉讼文书', date: null, source: { kind: 'placeholder', reason: doc.UNSUPPORTED_REASON } },
  { title: '损坏的图片', category: '证据', date: null, source: { kind: 'image', image: { type: 'png', bytes: new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]) } } },
  ...(await Promise.all(Array.from({ length: 36 }, async (_, i) => ({ title: `补充证据${i + 1}`, category: '证据', date: '3月3日', source: { kind: 'pdf', bytes: await pdfOf(1, `extra ${i + 1}`) } })))),
];
const dossier = {
  title: '张三诉李四买卖合同纠纷',
  caseNo: '（2026）粤0106民初123号',
  court: '广州市天河区人民法院',
  cause: '买卖合同纠纷',
  caseType: '民事',
  role: '原告代理',
  parties: [{ name: '张三', side: '我方', role: '原告' }, { name: '李四', side: '对方', role: '被告' }],
  summaryMarkdown: '## 结案情况\n一审胜诉，被告已履行。',
  documents,
};
writeFileSync(join(out, 'dossier.pdf'), await doc.buildCaseDossier(dossier, mainFont, style('standard'), { date }));
manifest.dossiers.push({
  file: 'dossier.pdf',
  titles: documents.map((d) => d.title),
  placeholders: { 加密的判决书: doc.UNREADABLE_REASON, 空白文件: doc.UNREADABLE_REASON, 代理词草稿: doc.UNSUPPORTED_REASON, 损坏的图片: doc.UNREADABLE_REASON },
});

// The worked example: 3 + 1 pages and a one-page summary.
const example = { ...dossier, documents: documents.slice(0, 2) };
writeFileSync(join(out, 'dossier-example.pdf'), await doc.buildCaseDossier(example, mainFont, style('standard'), { date }));
manifest.dossiers.push({ file: 'dossier-example.pdf', titles: example.documents.map((d) => d.title), placeholders: {}, pages: 8, outline: 6 });

writeFileSync(join(out, 'manifest.json'), JSON.stringify(manifest, null, 2));
console.log(`fixtures written to ${out}`);
