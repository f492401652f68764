import { expect, freshAccount, openCaseTab, overflowing, screenshotsAtBothSizes, test, type Page } from './support';

// The case's 记录 tab against the stand-in: notes added with Ctrl+Enter, pinned and edited inline; a 90-minute
// work record and the summary strip; screenshots of the tab and its dialog at both window sizes.

const PASSWORD = 'records-tab-1';
const TITLE = '李四诉王五民间借贷纠纷';

const notes = (page: Page) => page.getByRole('region', { name: /^便签 · \d+$/ });

test('notes with Ctrl+Enter, pinning and inline editing; a 90-minute work record', async ({ page, request }) => {
  const account = await freshAccount(request, 'records-tab', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'records');
  await expect(page.getByText('还没有便签，想到什么先记在上面。')).toBeVisible();
  await expect(page.getByText('还没有工作记录。记录工时、收费与支出，便于对账与画像统计。')).toBeVisible();

  const draft = page.getByRole('textbox', { name: '新便签' });
  await expect(page.getByRole('button', { name: '添加' })).toBeDisabled();
  await draft.fill('核实对方住所地');
  await draft.press('Control+Enter');
  await expect(draft).toHaveValue('');
  await expect(page.getByRole('region', { name: '便签 · 1' })).toBeVisible();
  // A plain Enter is a new line of the note, not a submission.
  await draft.fill('准备质证意见');
  await draft.press('Enter');
  await expect(draft).toHaveValue('准备质证意见\n');
  await draft.fill('准备质证意见');
  await page.getByRole('button', { name: '添加' }).click();
  await expect(page.getByRole('region', { name: '便签 · 2' })).toBeVisible();
  // Newest first, until one is pinned.
  const rows = notes(page).locator('.note-row');
  await expect(rows).toHaveText([/^准备质证意见/, /^核实对方住所地/]);

  await notes(page).getByRole('button', { name: '置顶' }).nth(1).click();
  await expect(rows).toHaveText([/^核实对方住所地.*置顶/, /^准备质证意见/]);
  await expect(notes(page).getByRole('button', { name: '取消置顶' })).toHaveCount(1);

  await notes(page).getByRole('button', { name: '编辑' }).first().click();
  const editor = page.getByRole('textbox', { name: '编辑便签' });
  await expect(editor).toHaveValue('核实对方住所地');
  await editor.fill('核实对方送达地址');
  await editor.press('Control+Enter');
  await expect(editor).toHaveCount(0);
  await expect(rows).toHaveText([/^核实对方送达地址/, /^准备质证意见/]);

  await page.getByRole('button', { name: '新增记录' }).click();
  const dialog = page.getByRole('dialog', { name: '新增记录' });
  await expect(dialog.getByRole('button', { name: '保存' })).toBeDisabled();
  await dialog.getByLabel('时长（分钟）').fill('90');
  await dialog.getByLabel('说明').fill('阅卷并整理证据清单');
  await screenshotsAtBothSizes(page, 'records-dialog');
  await dialog.getByRole('button', { name: '保存' }).click();
  await expect(dialog).toHaveCount(0);
  const work = page.getByRole('region', { name: '工作记录 · 1' });
  await expect(work.getByText(/· 1 小时 30 分$/)).toBeVisible();
  const strip = work.getByLabel('工作记录汇总');
  await expect(strip).toContainText('工时1 小时 30 分');
  await expect(strip).toContainText('可计费1 小时 30 分');
  await expect(strip).toContainText('收费¥ 0.00');
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'records-tab');

  const matter = (await account.matters())[0];
  const summary = await request.get(`${account.tenant}/matters/${matter.id}/records/summary`, { headers: account.headers });
  expect(await summary.json()).toEqual({ minutes: 90, billableMinutes: 90, fees: 0, expenses: 0 });
});
