import { expect, freshAccount, openCaseTab, overflowing, printedPdf, screenshotsAtBothSizes, test, type Page } from './support';

// 问本案 AI against the stand-in on a case with 12 uploaded materials: the dossier shows 8 of them and a link
// to the rest, a material opens in the drawer and closes by Esc, by 关闭 and by a press outside it, and a
// material marked as a key reference goes with the next question.

const PASSWORD = 'case-ai-1';
const TITLE = '周某诉远帆网络科技有限公司买卖合同纠纷';
const UPLOAD_LIMIT_MS = 60_000;
const NAMES = Array.from({ length: 12 }, (_, i) => `证据${String(i + 1).padStart(2, '0')}`);
// The dossier lists the newest first: 证据12 down to 证据05.
const REFERENCED = '证据10';

interface MaterialRecord {
  material: { title: string; fileId: string };
}

const dossier = (page: Page) => page.getByRole('navigation', { name: '案卷' });
const drawer = (page: Page, name: string) => page.getByRole('dialog', { name: `材料：${name}` });

test('12 materials in the dossier, the reader drawer, and a key reference sent with the next question', async ({ page, request }) => {
  test.setTimeout(UPLOAD_LIMIT_MS + 90_000);
  const account = await freshAccount(request, 'case-ai', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'files');
  const files = [];
  for (const name of NAMES) {
    files.push({ name: `${name}.pdf`, mimeType: 'application/pdf', buffer: await printedPdf(page, [`${name}：周某向远帆网络科技有限公司交付货物的凭证。`]) });
  }
  await page.locator('input[type="file"][aria-label="选择要上传的文件"]').setInputFiles(files);
  await expect(page.getByRole('list', { name: '材料' }).getByRole('listitem')).toHaveCount(12, { timeout: UPLOAD_LIMIT_MS });

  await page.getByRole('button', { name: '问本案 AI' }).click();
  await expect(page.getByRole('button', { name: '返回办理' })).toBeVisible();
  const rows = dossier(page).getByRole('button', { name: /^加入重点参考：/ });
  await expect(rows).toHaveCount(8);
  const more = dossier(page).getByRole('button', { name: '还有 4 份，查看全部' });
  await expect(more).toBeVisible();

  await dossier(page).getByRole('button', { name: `加入重点参考：${REFERENCED}` }).click();
  await expect(dossier(page).getByRole('button', { name: `移出重点参考：${REFERENCED}` })).toBeVisible();

  // The reader drawer: opened from the dossier, closed by Esc, by its button and by a press outside it.
  const row = dossier(page).getByRole('button', { name: new RegExp(`^${REFERENCED}`) });
  await row.click();
  await expect(drawer(page, REFERENCED)).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(drawer(page, REFERENCED)).toHaveCount(0);
  await row.click();
  await drawer(page, REFERENCED).getByRole('button', { name: '关闭' }).click();
  await expect(drawer(page, REFERENCED)).toHaveCount(0);
  await row.click();
  await expect(drawer(page, REFERENCED)).toBeVisible();
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'case-ai-drawer');
  // The chat's left edge stays clear of the drawer, which covers the right of the workbench.
  await page.getByRole('log', { name: '对话内容' }).click({ position: { x: 12, y: 12 } });
  await expect(drawer(page, REFERENCED)).toHaveCount(0);

  const listed = await request.get(`${account.tenant}/materials`, {
    headers: account.headers,
    params: { containerType: 'matter', containerId: matter.id, current: 1, pageSize: 100 },
  });
  const records = ((await listed.json()) as { records: MaterialRecord[] }).records;
  const referenced = records.find((r) => r.material.title === REFERENCED || r.material.title === `${REFERENCED}.pdf`);
  expect(referenced, JSON.stringify(records.map((r) => r.material.title))).toBeDefined();

  const asked = page.waitForRequest((r) => r.method() === 'POST' && /\/conversations\/[^/]+\/messages$/.test(new URL(r.url()).pathname));
  const composer = page.getByRole('textbox', { name: '输入问题' });
  await composer.fill('这份凭证能证明交付吗？');
  await composer.press('Enter');
  const body = (await asked).postDataJSON() as { fileIds?: string[] };
  expect(body.fileIds).toEqual([referenced!.material.fileId]);

  await more.click();
  await expect(page.getByRole('button', { name: '问本案 AI' })).toBeVisible();
  await expect(page.locator('#case-tab-files')).toHaveAttribute('aria-selected', 'true');
});
