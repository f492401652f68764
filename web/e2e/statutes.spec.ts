import { expect, freshAccount, screenshotsAtBothSizes, signInThroughPage, signedIn, test } from './support';

// The statute search page against the stand-in's shipped library.

const PASSWORD = 'statutes-page-1';

test('违约责任 finds checked and unverified articles by keyword, opens one with its neighbours, and is kept in the history', async ({ page, request }) => {
  const account = await freshAccount(request, 'statutes', PASSWORD);
  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+9');
  await expect(page.getByRole('heading', { name: '法规检索' })).toBeVisible();
  await expect(page.getByText('还没有检索记录')).toBeVisible();

  await page.getByRole('searchbox', { name: '检索法规' }).or(page.getByRole('textbox', { name: '检索法规' })).fill('违约责任');
  await page.getByRole('button', { name: '检索', exact: true }).click();
  await expect(page.getByText(/^共 \d+ 条 · 关键词检索$/)).toBeVisible();
  const cards = page.getByRole('article');
  await expect(cards.first()).toBeVisible();
  await expect(cards.first().getByText('现行有效')).toBeVisible();
  // Articles checked against the official text carry no 未核验 badge; the others do.
  await expect(cards.filter({ hasText: '第五百七十七条' }).first().getByText('未核验')).toHaveCount(0);
  await expect(cards.filter({ hasText: '未核验' }).first()).toBeVisible();
  await expect(cards.first().locator('mark').first()).toBeVisible();
  await screenshotsAtBothSizes(page, 'statutes-results');

  await cards.first().click();
  const dialog = page.getByRole('dialog');
  await expect(dialog.getByText('上下文条文')).toBeVisible();
  await expect(dialog.getByText('加载上下文…')).toBeHidden();
  await expect(dialog.getByText('上下文加载失败')).toHaveCount(0);
  await screenshotsAtBothSizes(page, 'statutes-detail');
  await dialog.getByRole('button', { name: '关闭' }).first().click();
  await expect(dialog).toBeHidden();

  await page.getByRole('button', { name: '清空' }).click();
  const history = page.getByRole('region', { name: '最近检索' });
  await expect(history.getByRole('button', { name: '违约责任', exact: true })).toBeVisible();
  await expect(history.getByText(/^\d+ 条结果$/)).toBeVisible();
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('vemo.statutes.history') ?? '[]'));
  expect(stored).toEqual([expect.objectContaining({ query: '违约责任' })]);
});
