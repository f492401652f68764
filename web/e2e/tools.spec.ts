import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, overflowing, signInAsDemo, test, type Locator, type Page } from './support';

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');

const toolsNav = (page: Page) => page.getByRole('navigation', { name: '工具目录' });
const value = (page: Page) => page.getByTestId('result-value');
const hint = (page: Page) => page.getByTestId('result-hint');
const chip = (page: Page) => page.getByTestId('result-chip');

async function openTool(page: Page, name: string): Promise<void> {
  await signInAsDemo(page);
  await page.keyboard.press('Control+6');
  await toolsNav(page).getByRole('button', { name: new RegExp(`^${name}`) }).click();
  await expect(page.getByRole('heading', { level: 1, name })).toBeVisible();
}

// A focused Fluent field draws its underline a pixel beyond its box, and shrinks it away in a transition once
// the focus leaves; neither is a sideways scroll, so the check waits for the transitions to end.
async function settled(page: Page): Promise<string[]> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.waitForFunction(() => document.getAnimations().length === 0, undefined, { timeout: 5_000 });
  return overflowing(page);
}

function row(card: Locator, label: string): Locator {
  return card.locator('dt', { hasText: label }).locator('xpath=following-sibling::dd[1]');
}

test('fee: 50万 by 简易程序 is half of 8,800 with the preservation and execution fees; 2万亿 waits', async ({ page }) => {
  await openTool(page, '诉讼费计算');
  await page.getByLabel('争议标的额').fill('50万');
  await page.getByRole('radio', { name: '简易程序' }).click();
  await expect(value(page)).toHaveText('¥4,400');
  await expect(chip(page)).toHaveText('减半交纳');
  await expect(hint(page)).toHaveText('简易程序减半，全额为 ¥ 8,800');
  const card = page.getByRole('region', { name: '案件受理费' });
  await expect(row(card, '财产保全费')).toHaveText('¥ 3,020');
  await expect(row(card, '申请执行费')).toHaveText('¥ 7,400');

  await page.getByLabel('争议标的额').fill('2万亿');
  await expect(hint(page)).toHaveText('填写争议标的额后自动估算');
  await expect(value(page)).toHaveCount(0);
  await page.getByLabel('争议标的额').fill('2000000000000');
  await expect(hint(page)).toHaveText('金额过大，请核对标的额');
});

test('chips: arrow keys move the choice and the focus, wrapping at the ends', async ({ page }) => {
  await openTool(page, '诉讼费计算');
  const group = page.getByRole('radiogroup', { name: '程序类型' });
  await group.getByRole('radio', { name: '普通程序' }).focus();
  await page.keyboard.press('ArrowRight');
  await expect(group.getByRole('radio', { name: '简易程序' })).toBeFocused();
  await expect(group.getByRole('radio', { checked: true })).toHaveText('简易程序');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowLeft');
  await expect(group.getByRole('radio', { checked: true })).toHaveText('调解/撤诉');
  await page.keyboard.press('ArrowDown');
  await expect(group.getByRole('radio', { checked: true })).toHaveText('普通程序');
  // Tab leaves the group from its one tab stop.
  await page.keyboard.press('Shift+Tab');
  await expect(page.getByLabel('争议标的额')).toBeFocused();
});

test('deadline: 2 August 2024 with the default rule rolls to Monday and shows the unrolled Saturday; custom days out of range', async ({ page }) => {
  await openTool(page, '期限与时效');
  await page.getByLabel('起算事件日').fill('2024-08-02');
  await expect(value(page)).toHaveText('2024-08-19周一');
  await expect(chip(page)).toHaveText('周末已顺延');
  await expect(hint(page)).toContainText('该日如为调休工作日，以此日为准');
  await expect(row(page.getByRole('region', { name: '届满日 · 上诉期 · 判决 15日' }), '未顺延届满日')).toHaveText('2024-08-17 周六');

  await page.getByLabel('自定义天数（填写后覆盖上方选择）').fill('36501');
  await expect(hint(page)).toHaveText('自定义天数需为 1~36500 的整数');
  await expect(page.getByRole('radio', { checked: true })).toHaveCount(0);
  await page.getByRole('radio', { name: '举证期限 30日' }).click();
  await expect(page.getByLabel('自定义天数（填写后覆盖上方选择）')).toHaveValue('');
  await expect(value(page)).toHaveText('2024-09-02周一');

  await page.getByRole('tab', { name: '诉讼时效' }).click();
  await page.getByLabel('时效起算日').fill('2021-08-03');
  await expect(value(page)).toHaveText('2024-08-03周六');
  await expect(chip(page)).toHaveText('届满日为周末，顺延请人工核对');
  await expect(page.getByRole('complementary', { name: '计算依据' })).toContainText('民法典第二百零三条第一款');
});

test('labour: switching calculators keeps what was typed into each', async ({ page }) => {
  await openTool(page, '劳动争议计算');
  await page.getByLabel('入职日').fill('2020-03-01');
  await page.getByLabel('离职日').fill('2021-03-01');
  await page.getByLabel(/^月平均工资/).fill('1万');
  await expect(value(page)).toHaveText('¥15,000');

  await page.getByRole('radio', { name: '加班工资' }).click();
  await page.getByLabel('月工资（计算基数）').fill('21750');
  await page.getByLabel('工作日延长').fill('10');
  await expect(value(page)).toHaveText('¥1,875');

  await page.getByRole('radio', { name: '经济补偿金' }).click();
  await expect(page.getByLabel('入职日')).toHaveValue('2020-03-01');
  await expect(page.getByLabel(/^月平均工资/)).toHaveValue('1万');
  await expect(value(page)).toHaveText('¥15,000');
  await page.getByRole('radio', { name: '加班工资' }).click();
  await expect(page.getByLabel('工作日延长')).toHaveValue('10');
});

test('Ctrl+K, 诉讼费计算 opens the tool in the drawer over the view; Esc closes it', async ({ page }) => {
  await signInAsDemo(page);
  await page.keyboard.press('Control+K');
  const palette = page.getByRole('dialog', { name: '命令面板' });
  await palette.getByRole('combobox').fill('诉讼费');
  await palette.getByRole('option', { name: /诉讼费计算/ }).click();
  const drawer = page.getByRole('dialog', { name: '诉讼费计算' });
  await expect(drawer).toBeVisible();
  await expect(drawer).toContainText('结果按公开费率与法定规则估算，仅供参考 · Esc 关闭');
  await drawer.getByLabel('争议标的额').fill('50万');
  await expect(drawer.getByTestId('result-value')).toHaveText('¥8,800');
  await page.keyboard.press('Escape');
  await expect(drawer).toBeHidden();
  // The view under the drawer is still the workbench, which greets the user by the hour.
  await expect(page.getByRole('heading', { name: /^(夜深了|早上好|下午好|晚上好)/ })).toBeVisible();
});

for (const size of [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
]) {
  for (const scheme of ['light', 'dark'] as const) {
    test(`screenshots of the directory, fee and labour tools, a server calculator and the drawer at ${size.width}×${size.height}, ${scheme}; nothing scrolls sideways`, async ({ page }) => {
      mkdirSync(artifacts, { recursive: true });
      const shot = (name: string) => page.screenshot({ path: join(artifacts, `tools-${name}-${size.width}-${scheme}.png`) });
      await page.setViewportSize(size);
      await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
      await signInAsDemo(page);
      await page.keyboard.press('Control+6');
      await expect(page.getByRole('heading', { level: 1, name: '工具' })).toBeVisible();
      expect(await settled(page), 'directory').toEqual([]);
      await shot('directory');

      await toolsNav(page).getByRole('button', { name: /^诉讼费计算/ }).click();
      await page.getByLabel('争议标的额').fill('50万');
      await page.getByRole('radio', { name: '简易程序' }).click();
      await expect(value(page)).toHaveText('¥4,400');
      expect(await settled(page), 'fee').toEqual([]);
      await shot('fee');

      await toolsNav(page).getByRole('button', { name: /^劳动争议计算/ }).click();
      await page.getByLabel('入职日').fill('2020-03-01');
      await page.getByLabel('离职日').fill('2021-03-01');
      await page.getByLabel(/^月平均工资/).fill('1万');
      await expect(value(page)).toHaveText('¥15,000');
      expect(await settled(page), 'labour').toEqual([]);
      await shot('labour');

      await toolsNav(page).getByRole('button', { name: /^多笔借款利息合计/ }).click();
      await page.getByRole('button', { name: '添加一项' }).click();
      await expect(page.getByRole('group', { name: '借款 1' })).toBeVisible();
      expect(await settled(page), 'server calculator').toEqual([]);
      await shot('server');

      await page.keyboard.press('Control+K');
      await page.getByRole('dialog', { name: '命令面板' }).getByRole('combobox').fill('期限');
      await page.keyboard.press('Enter');
      const drawer = page.getByRole('dialog', { name: '期限与时效' });
      await drawer.getByLabel('起算事件日').fill('2024-08-02');
      await expect(drawer.getByTestId('result-value')).toHaveText('2024-08-19周一');
      await shot('drawer');
    });
  }
}

/** Picks a day in a date field's calendar, moving back month by month from today's. */
async function pickDate(page: Page, label: string, year: number, month: number, day: number): Promise<void> {
  await page.getByRole('combobox', { name: label }).click();
  const calendar = page.getByRole('dialog').last();
  const today = new Date();
  let steps = (today.getFullYear() - year) * 12 + today.getMonth() + 1 - month;
  for (; steps > 0; steps--) await calendar.getByRole('button', { name: /^上个月/ }).click();
  await calendar.getByRole('button', { name: `${day}, ${month}月, ${year}`, exact: true }).click();
  await expect(page.getByRole('combobox', { name: label })).toHaveValue(`${year}年${month}月${day}日`);
}

test('server calculator: interest at a fixed 3 % on 100000 through 2024; an empty required list of loans stops the run', async ({ page }) => {
  // What the page sends to the stand-in's calculators, read off the requests themselves.
  const sent: unknown[] = [];
  page.on('request', (request) => {
    if (request.method() === 'POST' && /\/calculators\/[^/]+$/.test(new URL(request.url()).pathname)) sent.push(request.postDataJSON());
  });
  await signInAsDemo(page);
  await page.keyboard.press('Control+6');
  await toolsNav(page).getByRole('button', { name: /^借款利息/ }).click();
  await expect(page.getByRole('heading', { level: 1, name: '借款利息（固定利率 / LPR）' })).toBeVisible();
  await page.getByLabel('本金（元）').fill('100000');
  await pickDate(page, '起息日', 2024, 1, 1);
  await pickDate(page, '止息日', 2025, 1, 1);
  await page.getByLabel('年利率（%）').fill('3');
  await page.getByRole('button', { name: '计算', exact: true }).click();
  await expect(value(page)).toHaveText('¥3,008.22');
  await expect(chip(page)).toHaveText('服务端计算');
  // 100000 × 3 % × 366 ÷ 365, the days counting the first and not the last; the steps joined by "；".
  await expect(hint(page)).toContainText('；');
  await expect(hint(page)).toContainText('计头不计尾共 366 天');
  expect(sent).toEqual([{ inputs: { principal: 100000, startDate: '2024-01-01', endDate: '2025-01-01', rate: { kind: 'fixed', annualRate: 3 }, capAtFourTimesLpr: true } }]);

  await toolsNav(page).getByRole('button', { name: /^多笔借款利息合计/ }).click();
  await pickDate(page, '止息日', 2025, 1, 1);
  await page.getByRole('button', { name: '计算', exact: true }).click();
  await expect(page.getByRole('alert')).toHaveText('请至少添加一项「借款」');
  expect(sent).toHaveLength(1);
});
