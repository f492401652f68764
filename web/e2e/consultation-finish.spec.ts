import { expect, freshAccount, signInThroughPage, signedIn, test, type Page } from './support';

// Finishing a consultation against the stand-in: the summary is announced, the form goes, and the summary
// moves into the case on attach.

const PASSWORD = 'consultation-finish-1';
const toast = (page: Page, text: string) => page.locator('.fui-ToastTitle').getByText(text, { exact: true });

test('finishing a consultation writes its summary, which goes into the case on attach', async ({ page, request }) => {
  const account = await freshAccount(request, 'ws-finish', PASSWORD);
  const title = '赵六 · 劳动争议来访';
  const created = await request.post(`${account.tenant}/workspaces`, { headers: account.headers, data: { title, kind: 'consultation' } });
  expect(created.ok(), await created.text()).toBe(true);

  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+4');
  await page.getByRole('list', { name: '工作区列表' }).getByRole('button', { name: new RegExp(title) }).click();

  const turn = page.getByRole('textbox', { name: '本轮内容' });
  await turn.fill('公司拖欠我三个月工资，没有签劳动合同。');
  await turn.press('Control+Enter');
  await expect(page.getByRole('list', { name: '接谈轮次' }).getByRole('listitem')).toHaveCount(1);
  await page.getByRole('button', { name: '结束接谈并生成纪要' }).click();
  await expect(toast(page, `接谈已结束，已生成「接谈纪要 · ${title}」，归入案件后可在文书中查看`)).toBeVisible();
  await expect(turn).toHaveCount(0);
  await expect(page.getByText('已结束', { exact: true })).toBeVisible();
  await expect(page.getByText(/接谈纪要已生成/)).toBeVisible();

  await page.getByRole('button', { name: '归入案件…' }).click();
  await page.getByRole('dialog', { name: '归入案件' }).getByRole('button', { name: '归入案件' }).click();
  await expect(toast(page, `已归入「${title}」：当事人 0、材料 0、文书 1、任务 0`)).toBeVisible();
});
