import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// The case list in a plain browser against the stand-in cloud; the bridge answers with its demonstration data.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'cases-pass-1';

const PROPERTY = '青禾物业服务有限公司诉李某物业服务合同纠纷';
const FRAUD = '赵某涉嫌合同诈骗案';
const LABOUR = '周某与远帆网络科技有限公司劳动争议';
const LICENCE = '明川置业有限公司不服行政许可决定案';

function dueIn(days: number): string {
  const day = new Date();
  day.setDate(day.getDate() + days);
  return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, '0')}-${String(day.getDate()).padStart(2, '0')}`;
}

async function openCases(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await expect(page.getByRole('heading', { name: '全部案件' })).toBeVisible();
}

const table = (page: Page) => page.getByRole('table', { name: /案件列表$/ });
const row = (page: Page, name: string) => table(page).getByRole('row').filter({ hasText: name });

/** Sideways overflow of the page or of the list. */
async function sidewaysOverflow(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const width = document.documentElement.clientWidth;
    if (document.documentElement.scrollWidth > width) found.push(`page ${document.documentElement.scrollWidth}>${width}`);
    const content = document.querySelector('.app-content');
    if (content && content.scrollWidth > content.clientWidth) found.push(`content ${content.scrollWidth}>${content.clientWidth}`);
    for (const el of document.querySelectorAll('section[aria-label="案件"] *')) {
      const box = el.getBoundingClientRect();
      if (box.width > 0 && box.right > width + 0.5) found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? '').slice(0, 16)}" right ${box.right}>${width}`);
    }
    return found;
  });
}

for (const size of [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
]) {
  test(`the list at ${size.width}×${size.height}: columns, segments, filters, no sideways scroll`, async ({ page, request }) => {
    const account = await freshAccount(request, 'cases-list', PASSWORD);
    const property = await account.createMatter(PROPERTY, 'civil', 'plaintiff');
    const fraud = await account.createMatter(FRAUD, 'criminal', 'defendant');
    const labour = await account.createMatter(LABOUR, 'civil', 'defendant');
    await account.createMatter(LICENCE, 'administrative', 'plaintiff');

    // Case numbers, courts and tasks are served here, so the rows show every kind of cell whatever the stand-in holds.
    const details: Record<string, { caseNo: string | null; court: string | null } | 'fails'> = {
      [property.id]: { caseNo: '（2026）京0105民初1024号', court: '北京市朝阳区人民法院' },
      [fraud.id]: { caseNo: '（2025）京0105刑初88号', court: null },
      [labour.id]: 'fails',
    };
    await page.route(
      (url) => url.pathname.startsWith(`${account.tenant}/matters/`) && url.pathname.split('/').length === 7,
      async (route) => {
        const id = new URL(route.request().url()).pathname.split('/').at(-1)!;
        const detail = details[id];
        if (detail === 'fails') return route.fulfill({ status: 500, json: { code: 'INTERNAL', message: '服务暂时不可用' } });
        return route.fulfill({ json: { matter: { id, ...(detail ?? {}) }, proceedings: [] } });
      },
    );
    const tasks = [
      { id: 't-1', matterId: property.id, kind: 'deadline', origin: 'rule', title: '提交质证意见', status: 'pending', dueAt: dueIn(-2) },
      { id: 't-2', matterId: fraud.id, kind: 'deadline', origin: 'manual', title: '【保全】冻结', status: 'pending', dueAt: dueIn(5) },
    ];
    await page.route(
      (url) => url.pathname === `${account.tenant}/tasks`,
      (route) => route.fulfill({ json: { records: tasks, total: tasks.length } }),
    );

    await page.setViewportSize(size);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openCases(page, account.email);
    await expect(table(page).getByRole('row')).toHaveCount(5);
    await expect(page.getByText('4 件', { exact: true })).toBeVisible();
    await expect(page.getByRole('tablist', { name: '案件范围' }).getByRole('tab')).toHaveText([/^全部4/, /^待我处理2/, /^临期1/, /^进行中4/, /^已结案0/]);
    // The demonstration registration of a plain browser has no cloud case.
    await expect(page.getByText('有 1 个旧版本登记的本机文件夹还没有云端案件，列表里不显示它们。')).toBeVisible();

    await expect(row(page, PROPERTY)).toContainText('（2026）京0105民初1024号 · 北京市朝阳区人民法院');
    await expect(row(page, PROPERTY)).toContainText('提交质证意见');
    await expect(row(page, PROPERTY)).toContainText('已逾期 2 天');
    await expect(row(page, FRAUD)).toContainText('（2025）京0105刑初88号');
    await expect(row(page, FRAUD)).toContainText('保全 D-5');
    await expect(row(page, LABOUR)).toContainText('案号加载失败');
    await expect(row(page, LABOUR).getByRole('button', { name: `重试加载「${LABOUR}」的案号` })).toBeVisible();
    await expect(row(page, LICENCE)).toContainText('暂无待办');
    await expect(row(page, LICENCE)).toContainText('未关联');
    expect(await sidewaysOverflow(page)).toEqual([]);
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, `cases-list-${size.width}x${size.height}.png`) });

    await page.getByRole('searchbox', { name: '搜索案件' }).fill('朝阳区');
    await expect(table(page).getByRole('row')).toHaveCount(2);
    await page.getByRole('searchbox', { name: '搜索案件' }).fill('');
    await page.getByRole('combobox', { name: '按代理角色筛选' }).click();
    await page.getByRole('option', { name: '被告代理' }).click();
    await expect(page.getByText('2 件', { exact: true })).toBeVisible();
    await page.getByRole('tab', { name: /临期/ }).click();
    await expect(page.getByRole('heading', { name: '临期' })).toBeVisible();
    await expect(page.getByRole('table', { name: '临期案件列表' })).toContainText('没有匹配的案件，换个筛选或关键词试试。');

    await page.getByRole('tab', { name: /全部/ }).click();
    // A name's whole text shows in a tooltip, which goes with the list when the case opens.
    const listTip = page.getByRole('tooltip').filter({ hasText: FRAUD });
    await row(page, FRAUD).getByText(FRAUD).hover();
    await expect(listTip).toBeVisible();
    await page.screenshot({ path: join(artifacts, `cases-list-tooltip-${size.width}x${size.height}.png`) });
    await row(page, FRAUD).getByText(FRAUD).click();
    await expect(page.getByRole('heading', { name: FRAUD })).toBeVisible();
    await expect(listTip).toHaveCount(0);
  });
}
test('bulk delete: two of three cases go to the recycle bin', async ({ page, request }) => {
  const account = await freshAccount(request, 'cases-delete', PASSWORD);
  for (const title of [PROPERTY, FRAUD, LABOUR]) await account.createMatter(title, 'civil', 'plaintiff');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await openCases(page, account.email);
  await expect(table(page).getByRole('row')).toHaveCount(4);

  await row(page, PROPERTY).getByRole('checkbox', { name: '选择此案件' }).check();
  await row(page, LABOUR).getByRole('checkbox', { name: '选择此案件' }).check();
  const bulk = page.getByRole('toolbar', { name: '批量操作' });
  await expect(bulk).toContainText('已选 2 个案件');
  await bulk.getByRole('button', { name: '删除所选' }).click();
  const dialog = page.getByRole('alertdialog', { name: '删除选中的 2 个案件？' });
  await expect(dialog).toBeVisible();
  await screenshotsAtBothSizes(page, 'cases-delete-dialog');
  await dialog.getByRole('button', { name: '删除', exact: true }).click();

  await expect(page.locator('.fui-ToastTitle').getByText('已删除 2 个案件')).toBeVisible();
  await expect(dialog).toBeHidden();
  await expect(bulk).toBeHidden();
  await expect(table(page).getByRole('row')).toHaveCount(2);
  await expect(row(page, FRAUD)).toBeVisible();
  expect((await account.matters()).map((matter) => matter.title)).toEqual([FRAUD]);
});

test('a long list draws the rows in sight: scrolling, select all, a focused row kept, Enter opens', async ({ page, request }) => {
  const account = await freshAccount(request, 'cases-long', PASSWORD);
  const COUNT = 150;
  const titles = Array.from({ length: COUNT }, (_, i) => `张${i + 1}诉李${i + 1}买卖合同纠纷`);
  for (let start = 0; start < COUNT; start += 10) {
    await Promise.all(titles.slice(start, start + 10).map((title) => account.createMatter(title, 'civil', 'plaintiff')));
  }
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await openCases(page, account.email);
  await expect(page.getByText(`${COUNT} 件`, { exact: true })).toBeVisible();
  await expect(table(page)).toHaveAttribute('aria-rowcount', String(COUNT + 1));
  const drawn = () => table(page).locator('tbody tr[data-index]').count();
  expect(await drawn()).toBeLessThan(COUNT / 2);
  const content = page.locator('.app-content');
  const toBottom = () => content.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
  const last = table(page).locator(`tbody tr[data-index="${COUNT - 1}"]`);

  await page.getByRole('checkbox', { name: '全选' }).check();
  await expect(page.getByRole('toolbar', { name: '批量操作' })).toContainText(`已选 ${COUNT} 个案件`);
  // Rows drawn later show the selection too.
  await toBottom();
  await expect(last.getByRole('checkbox', { name: '选择此案件' })).toBeChecked();
  await page.getByRole('toolbar', { name: '批量操作' }).getByRole('button', { name: '取消' }).click();
  await expect(page.getByRole('toolbar', { name: '批量操作' })).toBeHidden();

  // Focus stays on a row the page scrolls away from.
  const firstRow = table(page).locator('tbody tr[data-index="0"]');
  await firstRow.focus();
  await toBottom();
  await expect(last).toBeVisible();
  expect(await drawn()).toBeLessThan(COUNT / 2);
  expect(await firstRow.evaluate((row) => row === document.activeElement)).toBe(true);
  await expect(last).toHaveAttribute('aria-rowindex', String(COUNT + 1));
  // The case cell: the name after the letter avatar.
  const lastTitle = (await last.getByRole('cell').nth(1).locator('span:not([aria-hidden])').first().textContent())!;
  expect(titles).toContain(lastTitle);

  await last.focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('heading', { name: lastTitle })).toBeVisible();
});
