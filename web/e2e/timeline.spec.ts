import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, openCaseTab, overflowing, test, type Page } from './support';

// The 时间线 tab against the stand-in: record an event on a civil plaintiff case, see the deadlines it derived
// counted in the toast, revoke it, at the window's two reference sizes; the derived deadline in 任务日程 with its
// reminder and its explanation; a case whose procedure is not modelled records no events.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'timeline-1';
const TITLE = '甲公司诉乙公司借款合同纠纷';

const shot = (page: Page, name: string) => page.screenshot({ path: join(artifacts, name) });
const toast = (page: Page, text: RegExp) => page.locator('.fui-ToastTitle').getByText(text);

for (const size of [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
]) {
  test(`record and revoke an event at ${size.width}×${size.height}`, async ({ page, request }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize(size);
    const account = await freshAccount(request, 'timeline', PASSWORD);
    await account.createMatter(TITLE, 'civil', 'plaintiff');
    await openCaseTab(page, account.email, PASSWORD, TITLE, 'timeline');
    await expect(page.getByText('还没有记录事件。点「记录事件」，期限会按办案轨道自动推导。')).toBeVisible();

    await page.getByRole('button', { name: '记录事件' }).click();
    const dialog = page.getByRole('dialog', { name: '记录事件' });
    await expect(dialog).toBeVisible();
    const picker = dialog.getByRole('combobox', { name: '事件类型' });
    await picker.click();
    // The list opens against its field (below it, or above when there is no room), not off to one side.
    const list = page.getByRole('listbox');
    await expect(list).toBeVisible();
    const field = (await picker.boundingBox())!;
    const listed = (await list.boundingBox())!;
    expect(Math.abs(listed.x - field.x)).toBeLessThan(20);
    expect(Math.min(Math.abs(listed.y - (field.y + field.height)), Math.abs(listed.y + listed.height - field.y))).toBeLessThan(20);
    await picker.fill('催款');
    await page.getByRole('option', { name: '发出催款函' }).click();
    await expect(picker).toHaveValue('发出催款函');
    await expect(dialog.getByText('催告债务人履行；诉讼时效自催告之日中断，重新计算。')).toBeVisible();
    await shot(page, `timeline-dialog-${size.width}.png`);
    const box = await dialog.boundingBox();
    expect(box && box.y >= 0 && box.y + box.height <= size.height && box.x >= 0 && box.x + box.width <= size.width).toBe(true);
    await dialog.getByRole('button', { name: '记录事件' }).click();
    await expect(dialog).toBeHidden();
    await expect(toast(page, /^已记录 · 新增 [1-9]\d* 项期限$/)).toBeVisible();

    const row = page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: '发出催款函' }) });
    await expect(page.getByRole('heading', { name: '案件事件 · 1' })).toBeVisible();
    await expect(row.getByRole('button', { name: '撤销' })).toBeVisible();
    expect(await overflowing(page)).toEqual([]);
    await shot(page, `timeline-${size.width}.png`);

    await row.getByRole('button', { name: '撤销' }).click();
    const confirm = page.getByRole('alertdialog', { name: '撤销这条事件？' });
    await expect(confirm.getByText(/ · 发出催款函$/)).toBeVisible();
    await expect(confirm.getByRole('button', { name: '撤销事件' })).toBeFocused();
    await shot(page, `timeline-revoke-${size.width}.png`);
    await confirm.getByRole('button', { name: '撤销事件' }).click();
    await expect(confirm).toBeHidden();
    await expect(toast(page, /^已撤销 · 撤回 [1-9]\d* 项期限$/)).toBeVisible();
    await expect(row.getByText('已撤销')).toBeVisible();
    await expect(row.getByRole('button', { name: '撤销' })).toHaveCount(0);
  });
}

test("a recorded event's deadline shows in 任务日程 with its reminder, and 解释 gives how it came about and its 法律依据", async ({ page, request }) => {
  const account = await freshAccount(request, 'timeline-task', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'timeline');
  await page.getByRole('button', { name: '记录事件' }).click();
  const dialog = page.getByRole('dialog', { name: '记录事件' });
  const picker = dialog.getByRole('combobox', { name: '事件类型' });
  await picker.click();
  await picker.fill('催款');
  await page.getByRole('option', { name: '发出催款函' }).click();
  await dialog.getByRole('button', { name: '记录事件' }).click();
  await expect(toast(page, /^已记录 · 新增 [1-9]\d* 项期限$/)).toBeVisible();

  await page.locator('#case-tab-tasks').click();
  const row = page.locator('.ledger-row').filter({ hasText: /\d+月\d+日 \d{1,2}:\d{2} 提醒/ }).first();
  await expect(row).toBeVisible();
  await row.getByRole('button', { name: '解释' }).click();
  const explanation = page.getByRole('dialog', { name: /^期限解释/ });
  await expect(explanation.getByRole('heading', { name: '这条期限怎么来的' })).toBeVisible();
  await expect(explanation.getByRole('listitem').first()).toContainText('发出催款函');
  await expect(explanation.getByRole('heading', { name: '法律依据' })).toBeVisible();
  await expect(explanation.getByText(/^《/).first()).toBeVisible();
});

test('an administrative case: its procedure is not modelled, so no event can be recorded', async ({ page, request }) => {
  const title = '某公司诉某区市场监督管理局行政处罚纠纷';
  const account = await freshAccount(request, 'timeline-admin', PASSWORD);
  await account.createMatter(title, 'administrative', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, title, 'timeline');
  await expect(page.getByText('程序线尚未建模，暂不能记录事件')).toBeVisible();
  await expect(page.getByRole('button', { name: '记录事件' })).toHaveCount(0);
});
