import type { Route } from '@playwright/test';
import { expect, freshAccount, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// The import center in a plain browser: the demonstration scan of the bridge client, the real stand-in cloud.

const PASSWORD = 'import-pass-1';

const PROPERTY = '青禾物业服务有限公司诉李某物业服务合同纠纷';
const FRAUD = '赵某涉嫌合同诈骗案';
const LABOUR = '周某与远帆网络科技有限公司劳动争议';
const TAIL = '。案件名、类型与角色已在云端，待办、期限与问答即刻可用；源文件仍保留在原位置，不会上传。';

async function openImport(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+7');
  await expect(page.getByRole('heading', { name: '导入中心' })).toBeVisible();
}

async function scan(page: Page): Promise<void> {
  await page.getByRole('button', { name: '选择文件夹并扫描' }).click();
  await expect(page.getByRole('heading', { name: '确认要创建的案件' })).toBeVisible();
}

async function chooseRole(page: Page, name: string, role: string): Promise<void> {
  await page.getByRole('combobox', { name: `${name}的代理角色` }).selectOption(role);
}

const createButton = (page: Page) => page.getByRole('button', { name: /^确认并创建 \d+ 个案件$/ });
const result = (page: Page) => page.getByTestId('import-result');

const screenshots = (page: Page, name: string) => screenshotsAtBothSizes(page, `import-${name}`);

test('the demonstration import creates three cases, and importing it again keeps them', async ({ page, request }) => {
  const account = await freshAccount(request, 'import', PASSWORD);
  await openImport(page, account.email);
  await scan(page);
  for (const [label, value] of [
    ['识别案件', '4'],
    ['可直接创建', '2'],
    ['需要确认', '1'],
    ['建议排除', '1'],
  ]) {
    await expect(page.getByRole('group', { name: label })).toContainText(value);
  }
  await expect(page.getByText('共扫描 156 份文件 · 耗时 0.6 秒')).toBeVisible();
  await expect(page.getByText('将创建 3 个案件')).toBeVisible();
  await expect(page.getByText('1 个案件还没选代理角色')).toBeVisible();
  await expect(createButton(page)).toBeDisabled();

  await chooseRole(page, LABOUR, '被告代理');
  await expect(page.getByText('案件名、类型与角色会创建到云端；文件留在本机，不上传。')).toBeVisible();
  await createButton(page).click();
  await expect(result(page)).toHaveText(`新建 3 个云端案件，跳过 1 个目录${TAIL}`);

  const created = await account.matters();
  expect(created.map((m) => [m.title, m.caseType, m.role]).sort()).toEqual(
    [
      [PROPERTY, 'civil', 'plaintiff'],
      [FRAUD, 'criminal', 'defendant'],
      [LABOUR, 'civil', 'defendant'],
    ].sort(),
  );
  expect(created.find((m) => m.title === FRAUD)?.caseNo).toBe('（2025）京0105刑初88号');

  await page.getByRole('button', { name: '继续导入' }).click();
  await scan(page);
  await chooseRole(page, LABOUR, '原告代理');
  await createButton(page).click();
  await expect(result(page)).toHaveText(`3 个此前已关联，跳过 1 个目录${TAIL}`);
  expect((await account.matters()).map((m) => m.id).sort()).toEqual(created.map((m) => m.id).sort());
});

test('a cloud case of the same name and without folder is offered for linking instead of a new case', async ({ page, request }) => {
  const account = await freshAccount(request, 'import', PASSWORD);
  await account.createMatter(LABOUR, 'civil', 'plaintiff');
  await openImport(page, account.email);
  await scan(page);
  const link = page.getByRole('checkbox', { name: `关联到云端已有的「${LABOUR}」，不新建` });
  await expect(link).toBeChecked();
  await expect(page.getByRole('combobox', { name: `${LABOUR}的代理角色` })).toBeDisabled();
  await expect(page.getByText('案件名、类型与角色会创建到云端；文件留在本机，不上传。')).toBeVisible();
  await screenshots(page, 'review');
  await createButton(page).click();
  await expect(result(page)).toHaveText(`新建 2 个云端案件，1 个关联到已有案件，跳过 1 个目录${TAIL}`);
  const titles = (await account.matters()).map((m) => m.title).sort();
  expect(titles).toEqual([PROPERTY, FRAUD, LABOUR].sort());
});

test('a case the cloud refuses is listed and not registered, so the same import retries it', async ({ page, request }) => {
  const account = await freshAccount(request, 'import', PASSWORD);
  await openImport(page, account.email);
  const refuseFraud = async (route: Route) => {
    const request = route.request();
    if (request.method() === 'POST' && (request.postDataJSON() as { title?: string }).title === FRAUD) {
      await route.fulfill({ status: 503, contentType: 'application/json', body: JSON.stringify({ code: 'UNAVAILABLE', message: '服务暂时不可用，请稍后再试' }) });
    } else {
      await route.fallback();
    }
  };
  await page.route('**/api/main/tenants/*/matters', refuseFraud);
  await scan(page);
  await chooseRole(page, LABOUR, '原告代理');
  await createButton(page).click();
  await expect(result(page)).toHaveText(`新建 2 个云端案件，跳过 1 个目录${TAIL}`);
  await expect(page.getByText('1 个案件没能创建到云端，本次未登记；重新导入同一文件夹即可重试：')).toBeVisible();
  await expect(page.getByRole('listitem').filter({ hasText: FRAUD })).toHaveText(`${FRAUD}：服务暂时不可用，请稍后再试`);
  await screenshots(page, 'result');
  expect((await account.matters()).map((m) => m.title).sort()).toEqual([PROPERTY, LABOUR].sort());

  await page.unroute('**/api/main/tenants/*/matters', refuseFraud);
  await page.getByRole('button', { name: '继续导入' }).click();
  await scan(page);
  await chooseRole(page, LABOUR, '原告代理');
  await createButton(page).click();
  await expect(result(page)).toHaveText(`新建 1 个云端案件，2 个此前已关联，跳过 1 个目录${TAIL}`);
  expect((await account.matters()).map((m) => m.title).sort()).toEqual([PROPERTY, FRAUD, LABOUR].sort());
});

test('leaving the view while the cloud step runs does not stop it; the case list reloads when it ends', async ({ page, request }) => {
  const account = await freshAccount(request, 'import', PASSWORD);
  await openImport(page, account.email);
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route('**/api/main/tenants/*/matters', async (route) => {
    if (route.request().method() === 'POST') await held;
    await route.fallback();
  });
  await scan(page);
  await chooseRole(page, LABOUR, '原告代理');
  await createButton(page).click();
  await expect(page.getByRole('button', { name: '正在创建' })).toBeDisabled();

  // AI 问答 does not reload the case list: only the finished import does.
  const rail = signedIn(page);
  await page.keyboard.press('Control+2');
  await expect(page.getByRole('heading', { name: 'AI问答' })).toBeVisible();
  await page.keyboard.press('Control+7');
  await expect(page.getByRole('button', { name: '正在创建' })).toBeDisabled();
  await page.keyboard.press('Control+2');
  await expect(page.getByRole('heading', { name: 'AI问答' })).toBeVisible();
  await expect(rail.getByRole('button', { name: /案件/ })).not.toContainText('3');
  release();
  await expect(rail.getByRole('button', { name: /案件/ })).toContainText('3');
  expect(await account.matters()).toHaveLength(3);
  await page.keyboard.press('Control+7');
  await expect(page.getByRole('button', { name: '选择文件夹并扫描' })).toBeVisible();
});

test('the case list warns of a registration without cloud case, and the sync dialog creates its case', async ({ page, request }) => {
  const account = await freshAccount(request, 'import', PASSWORD);
  const registered = '明川置业有限公司建设工程施工合同纠纷';
  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await expect(page.getByText('有 1 个旧版本登记的本机文件夹还没有云端案件，列表里不显示它们。')).toBeVisible();
  await page.getByRole('button', { name: '去处理' }).click();
  const dialog = page.getByRole('dialog', { name: '还没有云端案件的本机登记' });
  await expect(dialog.getByRole('combobox', { name: `${registered}的代理角色` })).toHaveText('被告代理');
  await screenshots(page, 'sync-dialog');
  await dialog.getByRole('button', { name: '创建云端案件' }).click();
  await expect(page.locator('.fui-ToastTitle').getByText(`「${registered}」已创建到云端`)).toBeVisible();
  await expect(dialog).toBeHidden();
  await expect(page.getByText(/旧版本登记的本机文件夹/)).toBeHidden();
  await expect(page.getByRole('table', { name: '全部案件列表' })).toContainText(registered);
  expect((await account.matters()).map((m) => [m.title, m.caseType, m.role])).toEqual([[registered, 'civil', 'defendant']]);
});
