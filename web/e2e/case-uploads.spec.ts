import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { APIRequestContext } from '@playwright/test';
import { expect, freshAccount, overflowing, signInThroughPage, signedIn, test, type Locator, type Page } from './support';

// Uploading into a case from a plain browser against the stand-in: the object store, recognition and the
// material's actions, as the 材料 tab shows them.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'case-uploads-1';
const TITLE = '林某诉宏达商贸有限公司买卖合同纠纷';
const FILE_NAME = '欠条照片.png';
// Large, plain words: recognition of a clean rendering finds each of them.
const WORDS = ['今欠林某货款', '人民币伍万元整'];
const SIZES = [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
];
// Recognition runs on the stand-in's machine, shared with builds; the tab polls every 3 s.
const RECOGNITION_LIMIT_MS = 120_000;
// Longer than the tab's poll interval of 3 s, so a poll left running after leaving would show.
const QUIET_AFTER_LEAVING_MS = 5_000;

type Account = Awaited<ReturnType<typeof freshAccount>>;
interface MaterialRecord {
  material: { id: string; title: string; version: number; pinned?: boolean };
}

async function openCase(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(TITLE).click();
  await expect(page.getByRole('heading', { level: 1, name: TITLE })).toBeVisible();
  await page.locator('#case-tab-files').click();
}

/** The words drawn on a white canvas in the page itself (Noto CJK from the system), as PNG bytes. */
async function renderedPng(page: Page, lines: string[]): Promise<Buffer> {
  const base64 = await page.evaluate(async (text: string[]) => {
    const font = '600 40px "Noto Sans CJK SC", "Noto Serif CJK SC", sans-serif';
    await document.fonts.load(font, text.join(''));
    const canvas = document.createElement('canvas');
    canvas.width = 900;
    canvas.height = 120 + text.length * 90;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#000000';
    context.font = font;
    text.forEach((line, i) => context.fillText(line, 60, 110 + i * 90));
    const blob = await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('no PNG'))), 'image/png'));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary);
  }, lines);
  return Buffer.from(base64, 'base64');
}

const picker = (page: Page) => page.locator('input[type="file"][aria-label="选择要上传的文件"]');
const toast = (page: Page, text: string) => page.locator('.fui-ToastTitle').getByText(text, { exact: true });
const rows = (page: Page) => page.getByRole('list', { name: '材料' }).getByRole('listitem');

async function materials(request: APIRequestContext, account: Account, matterId: string): Promise<MaterialRecord[]> {
  const answer = await request.get(`${account.tenant}/materials`, {
    headers: account.headers,
    params: { containerType: 'matter', containerId: matterId, current: 1, pageSize: 100 },
  });
  expect(answer.ok(), await answer.text()).toBe(true);
  return ((await answer.json()) as { records: MaterialRecord[] }).records;
}

async function rowMenu(row: Locator, item: string): Promise<void> {
  await row.getByRole('button', { name: '更多操作', exact: true }).click();
  await row.page().getByRole('menuitem', { name: item }).click();
}

test('a picture of Chinese text: uploaded, recognised, deduplicated, renamed after a conflict, pinned and removed', async ({ page, request }) => {
  test.setTimeout(RECOGNITION_LIMIT_MS + 90_000);
  mkdirSync(artifacts, { recursive: true });
  const account = await freshAccount(request, 'case-uploads', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCase(page, account.email);
  await expect(page.getByText('还没有材料', { exact: true })).toBeVisible();

  const png = await renderedPng(page, WORDS);
  writeFileSync(join(artifacts, 'case-uploads-rendered.png'), png);
  await picker(page).setInputFiles({ name: FILE_NAME, mimeType: 'image/png', buffer: png });
  await expect(toast(page, '已归入案件，正在识别')).toBeVisible();
  for (const size of SIZES) {
    await page.setViewportSize(size);
    await page.screenshot({ path: join(artifacts, `case-uploads-toast-${size.width}.png`) });
  }
  await page.setViewportSize(SIZES[0]);
  await expect(rows(page)).toHaveCount(1);
  const row = rows(page).first();
  await expect(row.getByText('云端', { exact: true })).toBeVisible();
  await expect(row.getByText('已解析', { exact: true })).toBeVisible({ timeout: RECOGNITION_LIMIT_MS });

  const [record] = await materials(request, account, matter.id);
  const text = await request.get(`${account.tenant}/materials/${record.material.id}/text`, { headers: account.headers });
  expect(text.ok(), await text.text()).toBe(true);
  const recognised = ((await text.json()) as { text: string }).text.replace(/\s+/g, '');
  for (const word of WORDS) expect(recognised).toContain(word);

  // The same bytes again: the case already holds that file.
  const attach = page.waitForResponse((r) => r.request().method() === 'POST' && /\/materials$/.test(new URL(r.url()).pathname));
  await picker(page).setInputFiles({ name: FILE_NAME, mimeType: 'image/png', buffer: png });
  expect((await attach).status()).toBeGreaterThanOrEqual(400);
  await expect(page.getByRole('button', { name: '上传文件' })).toBeEnabled();
  await expect(rows(page)).toHaveCount(1);
  expect(await materials(request, account, matter.id)).toHaveLength(1);

  // Another device renames it first: the page's version is stale, so the save is refused and the retry,
  // with the version reloaded, succeeds.
  const changed = await request.patch(`${account.tenant}/materials/${record.material.id}`, {
    headers: account.headers,
    data: { version: record.material.version, title: '欠条（另一端改名）' },
  });
  expect(changed.ok(), await changed.text()).toBe(true);
  await rowMenu(row, '重命名…');
  const dialog = page.getByRole('dialog', { name: '重命名材料' });
  await dialog.getByLabel('标题').fill('林某欠条');
  for (const size of SIZES) {
    await page.setViewportSize(size);
    const box = await dialog.boundingBox();
    expect(box && box.y >= 0 && box.y + box.height <= size.height && box.x >= 0 && box.x + box.width <= size.width).toBe(true);
    await page.screenshot({ path: join(artifacts, `case-uploads-dialog-${size.width}.png`) });
  }
  await page.setViewportSize(SIZES[0]);
  await dialog.getByRole('button', { name: '保存' }).click();
  await expect(dialog.getByText('内容已被修改，请刷新后重试')).toBeVisible();
  await dialog.getByRole('button', { name: '保存' }).click();
  await expect(dialog).toBeHidden();
  await expect(toast(page, '已改名')).toBeVisible();
  const renamed = page.getByRole('listitem', { name: '林某欠条' });
  await expect(renamed).toBeVisible();

  await rowMenu(renamed, '置顶');
  await expect(renamed.getByText('置顶', { exact: true })).toBeVisible();
  expect((await materials(request, account, matter.id))[0].material.pinned).toBe(true);
  for (const size of SIZES) {
    await page.setViewportSize(size);
    expect(await overflowing(page)).toEqual([]);
    await page.screenshot({ path: join(artifacts, `case-uploads-tab-${size.width}.png`) });
  }
  await page.setViewportSize(SIZES[0]);

  await renamed.getByRole('button', { name: '从案件移除' }).click();
  const confirm = page.getByRole('alertdialog', { name: '从案件移除「林某欠条」？' });
  await confirm.getByRole('button', { name: '移除' }).click();
  await expect(toast(page, '已从案件移除「林某欠条」')).toBeVisible();
  await expect(page.getByText('还没有材料', { exact: true })).toBeVisible();
  expect(await materials(request, account, matter.id)).toEqual([]);
});

test('an upload the object store refuses shows its reason; leaving the case ends the polls', async ({ page, request, baseURL }) => {
  const account = await freshAccount(request, 'case-uploads-store', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCase(page, account.email);
  const png = await renderedPng(page, ['收据']);

  // The store (the only origin besides the page's) answers as it does for an expired signature, with
  // the CORS header a configured bucket sends, so the page can read why.
  const apiOrigin = new URL(baseURL!).origin;
  await page.route(
    (url) => url.origin !== apiOrigin,
    (route) =>
      route.request().method() !== 'POST'
        ? route.fallback()
        : route.fulfill({
            status: 403,
            headers: { 'content-type': 'application/xml', 'access-control-allow-origin': '*' },
            body: '<?xml version="1.0" encoding="UTF-8"?><Error><Code>AccessDenied</Code><Message>Request has expired</Message></Error>',
          }),
  );
  await picker(page).setInputFiles({ name: '收据.png', mimeType: 'image/png', buffer: png });
  await expect(page.getByText('文件上传失败（OSS 403：Request has expired）')).toBeVisible();
  expect(await rows(page).count()).toBe(0);
  await page.unrouteAll();

  // The material stays under analysis as the page sees it, so its poll keeps running until the case is left.
  const polls: string[] = [];
  await page.route(/\/materials\/[^/?]+$/, async (route) => {
    if (route.request().method() !== 'GET') return route.fallback();
    polls.push(route.request().url());
    const answer = await route.fetch();
    const record = (await answer.json()) as { analysis?: { status?: string } | null };
    return route.fulfill({ response: answer, json: { ...record, analysis: { ...record.analysis, status: 'processing' } } });
  });
  await picker(page).setInputFiles({ name: '收据.png', mimeType: 'image/png', buffer: png });
  await expect(toast(page, '已归入案件，正在识别')).toBeVisible();
  await expect(rows(page)).toHaveCount(1);
  // Polls come every 3 s.
  await expect.poll(() => polls.length, { timeout: 10_000 }).toBeGreaterThan(0);
  await page.getByRole('button', { name: '返回案件' }).click();
  await expect(page.getByRole('heading', { name: '全部案件' })).toBeVisible();
  polls.length = 0;
  await page.waitForTimeout(QUIET_AFTER_LEAVING_MS);
  expect(polls).toEqual([]);
});
