import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, overflowing, signInThroughPage, signedIn, test, type Page } from './support';

// The case page in a plain browser against the stand-in: header, tabs, progress, the case menu and the case
// information dialog, at the window's two reference sizes.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'case-page-1';
const TITLE = '青禾物业服务有限公司诉李某物业服务合同纠纷';
const ARBITRATION = '远帆网络科技有限公司与周某劳动仲裁案';

async function openCase(page: Page, email: string, title: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(title).click();
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
}

const shot = (page: Page, name: string) => page.screenshot({ path: join(artifacts, name) });

for (const size of [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
]) {
  test(`a civil case at ${size.width}×${size.height}: header, tabs, progress, menu and dialog`, async ({ page, request }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize(size);
    const account = await freshAccount(request, 'case-page', PASSWORD);
    await account.createMatter(TITLE, 'civil', 'plaintiff');
    await openCase(page, account.email, TITLE);

    await expect(page.getByText('案号待分配')).toBeVisible();
    await expect(signedIn(page).locator('[aria-current="page"]')).toHaveText(/^案件/);
    await expect(page.getByText('云端不可用')).toHaveCount(0);
    await expect(page.getByText('原告代理', { exact: true })).toBeVisible();
    await expect(page.locator('#case-tab-overview')).toHaveAttribute('aria-selected', 'true');
    for (const key of ['overview', 'files', 'tasks', 'parties', 'timeline', 'intake', 'docs', 'records', 'execution']) {
      await expect(page.locator(`#case-tab-${key}`)).toBeVisible();
    }
    const progress = page.getByRole('region', { name: '办理进程' });
    await expect(progress.getByRole('heading', { name: /^办理进程 · / })).toBeVisible();
    await expect(progress.locator('li[data-state="current"]')).toHaveCount(1);
    await expect(progress.getByText('0 条待发 · 共 0 条')).toBeVisible();
    expect(await overflowing(page)).toEqual([]);
    await shot(page, `case-page-${size.width}.png`);

    await page.getByRole('button', { name: '更多操作', exact: true }).click();
    await expect(page.getByRole('menuitem', { name: '关联本机文件夹' })).toBeVisible();
    await shot(page, `case-page-menu-${size.width}.png`);
    await page.getByRole('menuitem', { name: '编辑案件信息' }).click();
    const dialog = page.getByRole('dialog', { name: '编辑案件信息' });
    await expect(dialog).toBeVisible();
    await dialog.getByLabel('受理法院').fill('北京市朝阳区人民法院');
    await dialog.getByLabel('案号').fill('(2026)京0105民初889号');
    await dialog.getByRole('radio', { name: '被告' }).click();
    await shot(page, `case-page-dialog-${size.width}.png`);
    const box = await dialog.boundingBox();
    expect(box && box.y >= 0 && box.y + box.height <= size.height && box.x >= 0 && box.x + box.width <= size.width).toBe(true);
    await dialog.getByRole('button', { name: '保存' }).click();
    await expect(dialog).toBeHidden();
    await expect(page.locator('.fui-ToastTitle').getByText('案件信息已保存')).toBeVisible();
    await expect(page.getByText('(2026)京0105民初889号 · 北京市朝阳区人民法院')).toBeVisible();
    await expect(page.getByText('被告代理', { exact: true })).toBeVisible();
    expect((await account.matters()).find((m) => m.title === TITLE)).toMatchObject({ role: 'defendant', caseNo: '(2026)京0105民初889号' });

    await page.keyboard.press('Escape');
    await expect(page.getByRole('heading', { name: '全部案件' })).toBeVisible();
  });
}

test('an arbitration case: "未建模" and the not-modelled note; delete goes back to the list', async ({ page, request }) => {
  mkdirSync(artifacts, { recursive: true });
  const account = await freshAccount(request, 'case-page-arb', PASSWORD);
  await account.createMatter(ARBITRATION, 'arbitration', 'plaintiff');
  await openCase(page, account.email, ARBITRATION);
  await expect(page.getByText('未建模', { exact: true })).toBeVisible();
  const progress = page.getByRole('region', { name: '办理进程' });
  await expect(progress.getByRole('heading', { name: '办理进程', exact: true })).toBeVisible();
  await expect(progress.getByText(/程序线尚未建模/)).toBeVisible();
  await shot(page, 'case-page-arbitration.png');

  await page.getByRole('button', { name: '更多操作', exact: true }).click();
  await page.getByRole('menuitem', { name: '删除案件' }).click();
  const confirm = page.getByRole('alertdialog', { name: `删除「${ARBITRATION}」？` });
  await expect(confirm.getByText('案件连同任务、事件、提醒与案情草稿一起移入回收站。')).toBeVisible();
  await confirm.getByRole('button', { name: '删除' }).click();
  await expect(page.getByRole('heading', { name: '全部案件' })).toBeVisible();
  expect(await account.matters()).toEqual([]);
});
