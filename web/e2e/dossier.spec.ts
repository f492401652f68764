import { PDFDocument } from 'pdf-lib';
import { expect, freshAccount, openCaseTab, screenshotsAtBothSizes, test, type Page } from './support';

// The materials tab's "一键归档" in a plain browser: the dialog, its disabled states and progress, a dossier laid
// out for real from downloaded materials, and the browser's refusal to save it. Saving into Downloads is the
// desktop program's and is tested in its window.

const PASSWORD = 'dossier-dialog-1';
const TITLE = '张三诉李四买卖合同纠纷';
const SAVE_REFUSED = '浏览器模式不能写本机文件，请在桌面壳里操作';

const MATERIALS = [
  ['mat-1', 'file-1', '起诉状', '催缴通知.pdf', 'application/pdf', '诉讼文书'],
  ['mat-2', 'file-2', '现场照片', 'IMG_2041.png', 'image/png', '证据'],
  ['mat-3', 'file-3', '', '代理词.docx', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document', ''],
].map(([id, fileId, title, filename, contentType, category]) => ({
  material: { id, fileId, title, category, pinned: false, version: 1, updatedAt: '2026-03-05T10:00:00Z' },
  analysis: { status: 'completed' },
  file: { filename, contentType },
}));

// The smallest valid PNG: one pixel.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==', 'base64');

interface Gate {
  open: () => void;
  wait: Promise<void>;
}
function gate(): Gate {
  let open!: () => void;
  const wait = new Promise<void>((resolve) => (open = resolve));
  return { open, wait };
}

async function answerMaterials(page: Page, pdf: Buffer, downloadGate: Gate, fontGate: Gate): Promise<void> {
  const json = (body: unknown) => ({ status: 200, contentType: 'application/json', body: JSON.stringify(body) });
  await page.route(/\/materials\?/, (route) => (route.request().method() === 'GET' ? route.fulfill(json({ records: MATERIALS, total: MATERIALS.length })) : route.fallback()));
  await page.route(/\/materials\/[^/]+\/index$/, (route) => route.fulfill(json({ status: 'ready' })));
  await page.route(/\/files\/([^/]+)\/download-url$/, (route) => {
    const fileId = /\/files\/([^/]+)\/download-url$/.exec(route.request().url())![1];
    return route.fulfill(json({ url: new URL(`/e2e-signed/${fileId}`, route.request().url()).href }));
  });
  await page.route(/\/e2e-signed\/file-1$/, async (route) => {
    await downloadGate.wait;
    await route.fulfill({ status: 200, contentType: 'application/pdf', body: pdf });
  });
  await page.route(/\/e2e-signed\/file-2$/, (route) => route.fulfill({ status: 200, contentType: 'image/png', body: PNG }));
  await page.route(/noto-serif-sc-chinese-simplified-400-normal-[^/]*\.woff$/, async (route) => {
    await fontGate.wait;
    await route.fallback();
  });
}

test('一键归档: the dialog lists the materials, shows its progress and, in a browser, refuses to save', async ({ page, request }) => {
  const account = await freshAccount(request, 'dossier', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  const source = await PDFDocument.create();
  source.addPage();
  source.addPage();
  const downloadGate = gate();
  const fontGate = gate();
  await answerMaterials(page, Buffer.from(await source.save()), downloadGate, fontGate);
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'files');

  await page.getByRole('button', { name: '一键归档' }).click();
  const dialog = page.getByRole('dialog', { name: '一键归档' });
  await expect(dialog.getByText('材料 · 已选 3 / 3')).toBeVisible();
  await expect(dialog.getByText('诉讼文书 · 合并原件')).toBeVisible();
  await expect(dialog.getByText('证据 · 整页图片')).toBeVisible();
  await expect(dialog.getByText('占位页', { exact: true })).toBeVisible();
  await expect(dialog.getByRole('checkbox', { name: '代理词.docx' })).toBeChecked();
  const summary = dialog.getByRole('textbox', { name: '办案小结' });
  await expect(summary).toHaveAttribute('placeholder', /^结案情况、办案要点/);
  await summary.fill('## 结案情况\n一审胜诉。');
  await screenshotsAtBothSizes(page, 'dossier-dialog');

  const generate = dialog.getByRole('button', { name: '生成卷宗 PDF' });
  for (const name of ['起诉状', '现场照片', '代理词.docx']) await dialog.getByRole('checkbox', { name }).uncheck();
  await expect(dialog.getByText('材料 · 已选 0 / 3')).toBeVisible();
  await expect(generate).toBeDisabled();
  for (const name of ['起诉状', '现场照片', '代理词.docx']) await dialog.getByRole('checkbox', { name }).check();

  await generate.click();
  await expect(dialog.getByRole('status')).toHaveText('下载原件 1 / 3');
  await expect(generate).toBeDisabled();
  await expect(dialog.getByRole('button', { name: '取消' })).toBeDisabled();
  await page.keyboard.press('Escape');
  await expect(dialog).toBeVisible();
  downloadGate.open();
  await expect(dialog.getByRole('status')).toHaveText('排版中…');
  fontGate.open();

  // The layout parses the 4 MB font and draws the dossier in the page: seconds on a loaded machine.
  await expect(page.getByText(SAVE_REFUSED, { exact: true })).toBeVisible({ timeout: 30_000 });
  await expect(dialog).toBeVisible();
  await expect(generate).toBeEnabled();
  await expect(dialog.getByRole('status')).toHaveCount(0);
  // Focus stayed in the dialog through the run, so Escape still closes it.
  expect(await dialog.evaluate((node) => node.contains(document.activeElement))).toBe(true);
  await page.keyboard.press('Escape');
  await expect(dialog).toBeHidden();
});
