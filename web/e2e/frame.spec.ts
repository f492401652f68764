import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, overflowing, registerThroughApi, signInAsDemo, signInThroughPage, signedIn, test, uniqueEmail, type Page } from './support';

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const LABELS = ['工作台', 'AI 问答', '案件', '工作区', '日程', '工具', '导入', '录音', '法规'];
// A built page has its own heading (the workbench greets the user by the hour); a placeholder shows the view's label.
const WORKBENCH_HEADING = /^(夜深了|早上好|下午好|晚上好)/;
const HEADINGS: Record<string, string | RegExp> = { 工作台: WORKBENCH_HEADING, 'AI 问答': 'AI问答', 案件: '全部案件', 导入: '导入中心', 录音: '录音建案', 法规: '法规检索' };
const headingOf = (label: string) => HEADINGS[label] ?? label;

const current = (page: Page) => signedIn(page).locator('[aria-current="page"]');

test('the workbench is current after sign-in, and Ctrl+1 … Ctrl+9 move the current view', async ({ page }) => {
  await signInAsDemo(page);
  await expect(current(page)).toHaveText('工作台');
  await expect(page.getByRole('heading', { name: WORKBENCH_HEADING })).toBeVisible();
  for (const [index, label] of [...LABELS.entries()].reverse()) {
    await page.keyboard.press(`Control+${index + 1}`);
    await expect(current(page)).toHaveText(label);
    await expect(page.getByRole('heading', { name: headingOf(label), exact: true })).toBeVisible();
  }
  await expect(current(page)).toHaveCount(1);
});

test('Ctrl+Shift+S folds the side pane of 工作区 away and the expand button brings it back', async ({ page }) => {
  await signInAsDemo(page);
  await page.keyboard.press('Control+4');
  const pane = page.locator('#context-pane');
  await expect(page.getByRole('complementary', { name: '上下文列表' })).toBeVisible();
  await page.keyboard.press('Control+Shift+S');
  await expect(pane).toHaveAttribute('aria-hidden', 'true');
  await expect(page.locator('.desktop-app')).toHaveAttribute('data-collapsed', 'true');
  await page.getByRole('button', { name: '展开侧栏' }).click();
  await expect(pane).not.toHaveAttribute('aria-hidden', 'true');
  await page.getByRole('button', { name: '收起侧栏' }).click();
  await expect(page.locator('.desktop-app')).toHaveAttribute('data-collapsed', 'true');
  // Navigating expands the pane again.
  await page.keyboard.press('Control+5');
  await expect(page.locator('.desktop-app')).toHaveAttribute('data-collapsed', 'false');
});

for (const size of [
  { width: 960, height: 680 },
  { width: 1440, height: 920 },
]) {
  test(`nothing overflows the frame at ${size.width}×${size.height}`, async ({ page }) => {
    await page.setViewportSize(size);
    await signInAsDemo(page);
    for (const digit of [1, 2, 4]) {
      await page.keyboard.press(`Control+${digit}`);
      await expect(current(page)).toHaveText(LABELS[digit - 1]);
      expect(await overflowing(page), `view ${LABELS[digit - 1]}`).toEqual([]);
    }
    // The account button at the bottom of the rail stays inside the window.
    const box = (await page.getByRole('button', { name: '账号菜单' }).boundingBox())!;
    expect(box.y + box.height).toBeLessThanOrEqual(size.height);
  });
}

for (const scheme of ['light', 'dark'] as const) {
  test(`screenshot of the frame, ${scheme}`, async ({ page }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
    await signInAsDemo(page);
    await page.keyboard.press('Control+4');
    await expect(page.getByRole('heading', { name: '工作区' })).toBeVisible();
    await page.screenshot({ path: join(artifacts, `frame-${scheme}.png`) });
  });
}

test('Ctrl+K, "import", Enter opens 导入; Escape closes the palette and forgets the query', async ({ page }) => {
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await signInAsDemo(page);
  await page.keyboard.press('Control+K');
  const palette = page.getByRole('dialog', { name: '命令面板' });
  const field = palette.getByRole('combobox', { name: '搜索案件、文书、材料、页面与操作' });
  await expect(field).toBeFocused();
  await field.fill('import');
  await expect(palette.getByRole('option')).toHaveText(['从文件夹导入案件', '前往导入中心']);
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, 'palette.png') });
  await page.keyboard.press('Enter');
  await expect(palette).toBeHidden();
  await expect(current(page)).toHaveText('导入');

  await page.keyboard.press('Control+K');
  await expect(field).toHaveValue('');
  await field.fill('AI');
  await page.keyboard.press('Escape');
  await expect(palette).toBeHidden();
  await page.keyboard.press('Control+K');
  await expect(field).toHaveValue('');
  // Ctrl+K works while the palette, itself a dialog, is open.
  await page.keyboard.press('Control+K');
  await expect(palette).toBeHidden();
});

test('typing 合 then 同 sends one cloud search, whose matter shows under 云端 · 案件', async ({ page, request }) => {
  // A fresh account whose only matter is the one the search must find.
  const email = uniqueEmail('palette');
  const password = 'Vemo-palette-2026';
  await registerThroughApi(request, email, password);
  const signIn = await request.post('/api/iam/sessions', { data: { email, method: 'password', password } });
  expect(signIn.ok(), await signIn.text()).toBe(true);
  const { token } = (await signIn.json()) as { token: string };
  const headers = { Authorization: `Bearer ${token}` };
  const [tenant] = (await (await request.get('/api/iam/users/me/tenants', { headers })).json()) as { id: string }[];
  const created = await request.post(`/api/main/tenants/${tenant.id}/matters`, { headers, data: { title: '买卖合同纠纷', caseType: 'civil' } });
  expect(created.ok(), await created.text()).toBe(true);

  const asked: string[] = [];
  page.on('request', (sent) => {
    const url = new URL(sent.url());
    if (/\/api\/main\/tenants\/[^/]+\/search$/.test(url.pathname)) asked.push(url.searchParams.get('q') ?? '');
  });
  await page.goto('/');
  await signInThroughPage(page, email, password);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+K');
  const palette = page.getByRole('dialog', { name: '命令面板' });
  const field = palette.getByRole('combobox');
  await field.pressSequentially('合');
  await field.pressSequentially('同');
  const cloud = palette.getByRole('group', { name: '云端 · 案件' });
  await expect(cloud.getByRole('option')).toHaveText('买卖合同纠纷买卖合同纠纷');
  expect(asked).toEqual(['合同']);
});
