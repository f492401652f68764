import type { APIRequestContext } from '@playwright/test';
import { expect, freshAccount, overflowing, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// The 日程 view against the stand-in: its four views with settling in place, the preservation bar leading to a
// renewal, and a reminder notification that focuses its task. The browser keeps China's clock, as the service
// does, so that "today" is one day on both sides.

test.use({ timezoneId: 'Asia/Shanghai' });

const PASSWORD = 'schedule-page-1';
const CHINA_MS = 8 * 3_600_000;

/** A day counted from today in China: its wire text and its calendar parts. */
function chinaDay(offset: number) {
  const day = new Date(Date.now() + CHINA_MS + offset * 86_400_000);
  const text = day.toISOString().slice(0, 10);
  return { text, year: day.getUTCFullYear(), month: day.getUTCMonth() + 1, date: day.getUTCDate() };
}

type Account = Awaited<ReturnType<typeof freshAccount>>;

async function addTask(request: APIRequestContext, account: Account, matterId: string, body: Record<string, unknown>): Promise<string> {
  const answer = await request.post(`${account.tenant}/matters/${matterId}/tasks`, { headers: account.headers, data: body });
  expect(answer.ok(), await answer.text()).toBe(true);
  const json = (await answer.json()) as { id?: string; task?: { id: string } };
  return json.task?.id ?? json.id!;
}

async function taskStatus(request: APIRequestContext, account: Account, matterId: string, taskId: string): Promise<string> {
  const answer = await request.get(`${account.tenant}/matters/${matterId}/tasks?current=1&pageSize=100`, { headers: account.headers });
  const { records } = (await answer.json()) as { records: Array<{ id: string; status: string }> };
  return records.find((task) => task.id === taskId)?.status ?? 'missing';
}

async function openSchedule(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+5');
  await expect(page.getByRole('heading', { name: '日程', level: 1 })).toBeVisible();
}

const scopes = (page: Page) => page.getByRole('navigation', { name: '日程范围' });
const schedule = (page: Page) => page.getByRole('region', { name: '日程', exact: true });
const rowOf = (page: Page, title: string) => page.locator('.schedule-row', { hasText: title });

test('the four views show the tasks by day; settling in the lists moves a task without reloading them', async ({ page, request }) => {
  const account = await freshAccount(request, 'schedule-views', PASSWORD);
  const matter = await account.createMatter('晨光贸易公司诉周某买卖合同纠纷', 'civil', 'plaintiff');
  await addTask(request, account, matter.id, { kind: 'checklist', title: '今日核对证据目录', dueAt: chinaDay(0).text });
  await addTask(request, account, matter.id, { kind: 'deadline', title: '提交代理词', dueAt: chinaDay(3).text });
  await addTask(request, account, matter.id, { kind: 'deadline', title: '补交诉讼费', dueAt: chinaDay(-1).text });
  await addTask(request, account, matter.id, { kind: 'checklist', title: '回访当事人', dueAt: chinaDay(7).text });
  await openSchedule(page, account.email);

  await expect(page.getByRole('region', { name: '今天到期 · 1' })).toContainText('今日核对证据目录');
  await expect(rowOf(page, '今日核对证据目录').getByRole('button', { name: '晨光贸易公司诉周某买卖合同纠纷' })).toBeVisible();

  await scopes(page).getByRole('button', { name: '本周' }).click();
  await expect(page.getByText(/ · 本周$/)).toBeVisible();
  await expect(schedule(page).getByRole('button', { name: '回本周' })).toBeDisabled();
  await expect(page.locator('h3', { hasText: ' · 今天 · ' })).toBeVisible();

  await scopes(page).getByRole('button', { name: '本月' }).click();
  const month = page.locator('.schedule-month');
  await expect(month.locator('.schedule-day')).toHaveCount(42);
  await expect(schedule(page).getByRole('button', { name: '本月', exact: true })).toBeDisabled();
  await expect(month.locator('[data-today="true"]')).toContainText('今日核对证据目录');
  const today = chinaDay(0);
  await expect(page.getByRole('region', { name: `${today.month}月${today.date}日 · 今天 · 1` })).toBeVisible();
  await page.getByRole('button', { name: '下个月' }).click();
  const next = new Date(Date.UTC(today.year, today.month, 1));
  await expect(page.getByRole('region', { name: `${next.getUTCMonth() + 1}月1日 · 0` })).toContainText('这天没有安排');
  await schedule(page).getByRole('button', { name: '本月', exact: true }).click();
  await expect(page.getByRole('region', { name: `${today.month}月${today.date}日 · 今天 · 1` })).toBeVisible();
  await screenshotsAtBothSizes(page, 'schedule-month');
  expect(await overflowing(page)).toEqual([]);

  await scopes(page).getByRole('button', { name: '清单' }).click();
  await expect(page.getByRole('region', { name: '最近 7 天 · 待办 · 2' })).toContainText('提交代理词');
  const overdue = page.getByRole('region', { name: '逾期 · 待办 · 1' });
  await expect(overdue).toContainText('补交诉讼费');
  await expect(page.getByRole('region', { name: '已忽略 · 0' })).toContainText('暂无');
  await expect(page.getByText('回访当事人')).toHaveCount(0);

  const loads: string[] = [];
  page.on('request', (req) => {
    if (req.method() === 'GET' && /\/api\/main\/tenants\/[^/]+\/tasks\?/.test(req.url())) loads.push(req.url());
  });
  await page.getByRole('button', { name: '忽略「提交代理词」' }).click();
  await expect(page.getByRole('region', { name: '已忽略 · 1' })).toContainText('提交代理词');
  await expect(page.getByRole('region', { name: '最近 7 天 · 待办 · 1' })).not.toContainText('提交代理词');
  await overdue.getByRole('button', { name: '标记办理「补交诉讼费」' }).click();
  await expect(page.locator('.fui-Toast', { hasText: '已办理「补交诉讼费」' })).toBeVisible();
  await expect(page.getByRole('region', { name: '已完成 · 1' })).toContainText('补交诉讼费');
  // The lists were not asked for again (the case list's own reload reads only the pending tasks).
  expect(loads.filter((url) => /status=(done|dismissed)/.test(url))).toEqual([]);
});

test('a preservation deadline 5 days out shows the bar; 去续行 leads to the renewal, which ends the old deadline', async ({ page, request }) => {
  const account = await freshAccount(request, 'schedule-renewal', PASSWORD);
  const matter = await account.createMatter('青禾物业公司诉李某物业服务合同纠纷', 'civil', 'plaintiff');
  const old = await addTask(request, account, matter.id, { kind: 'deadline', title: '【保全】冻结', dueAt: chinaDay(5).text, remindDaysBefore: [30, 7, 1] });
  await openSchedule(page, account.email);

  const bar = page.locator('.schedule-messagebar');
  await expect(bar).toContainText('冻结即将届满');
  await expect(bar).toContainText('青禾物业公司诉李某物业服务合同纠纷');
  await expect(bar).toContainText('还剩 5 天');
  await bar.getByRole('button', { name: '去续行' }).click();

  await expect(page.locator('#case-tab-tasks')).toHaveAttribute('aria-selected', 'true');
  await page.getByRole('button', { name: '确认已续行' }).click();
  const dialog = page.getByRole('dialog', { name: '登记续行' });
  const renewed = chinaDay(25);
  await dialog.getByRole('combobox', { name: '届满日' }).click();
  const calendar = page.getByRole('dialog', { name: 'Calendar' });
  if (renewed.month !== chinaDay(0).month) await calendar.getByRole('button', { name: /^下个月/ }).click();
  await calendar.getByRole('button', { name: `${renewed.date}, ${renewed.month}月, ${renewed.year}`, exact: true }).click();
  await dialog.getByRole('checkbox', { name: '我已对照原始文书确认上述届满日和措施' }).check();
  await dialog.getByRole('button', { name: '登记续行' }).click();
  await expect(dialog).toHaveCount(0);

  await expect(page.locator('.ledger-row', { hasText: '还剩 25 天' })).toContainText('【保全】冻结');
  expect(await taskStatus(request, account, matter.id, old)).toBe('done');
});

// A reminder fires days before the task is due: a task due today shows in today's view, a later one on its own
// day of the month view (today's view would not hold it).
for (const { name, offset, scope } of [
  { name: 'due today opens today', offset: 0, scope: '今天' },
  { name: 'due in 40 days opens its day in the month view', offset: 40, scope: '本月' },
]) {
  test(`a passed reminder of a task ${name}, with its task in view and marked`, async ({ page, request }) => {
    const account = await freshAccount(request, 'schedule-focus', PASSWORD);
    const matter = await account.createMatter('远航物流公司诉陈某运输合同纠纷', 'civil', 'plaintiff');
    const due = chinaDay(offset).text;
    // Enough rows before it that the focused one starts below the fold.
    for (let i = 1; i <= 14; i++) await addTask(request, account, matter.id, { kind: 'checklist', title: `整理第 ${i} 组证据`, dueAt: due });
    const target = await addTask(request, account, matter.id, { kind: 'deadline', title: '最后一天提交上诉状', dueAt: due, remindDaysBefore: [1] });

    // The service sends reminders on its own clock; the list answered here holds the one that already fired.
    await page.route((url) => /\/api\/main\/tenants\/[^/]+\/notifications$/.test(url.pathname), (route) =>
      route.fulfill({
        json: {
          records: [
            { id: 'n-1', kind: 'reminder', title: '提醒：最后一天提交上诉状', body: `到期日：${due}（提醒于 1 天前）`, createdAt: new Date().toISOString(), readAt: null, refType: 'task', refId: target },
          ],
          total: 1,
          unread: 1,
        },
      }),
    );
    await page.route((url) => url.pathname.endsWith('/notifications/n-1/read'), (route) => route.fulfill({ json: {} }));
    await page.goto('/');
    await signInThroughPage(page, account.email, PASSWORD);
    await expect(signedIn(page)).toBeVisible();
    await page.keyboard.press('Control+5');
    await scopes(page).getByRole('button', { name: '清单' }).click();
    await expect(page.getByRole('region', { name: /^最近 7 天/ })).toBeVisible();

    await signedIn(page).getByRole('button', { name: /^通知/ }).click();
    await page.getByRole('group', { name: '通知' }).getByRole('button', { name: /最后一天提交上诉状/ }).click();

    const row = page.locator(`.schedule-row[data-task-id="${target}"]`);
    await expect(row).toHaveAttribute('data-focused', 'true');
    await expect(scopes(page).getByRole('button', { name: scope })).toHaveAttribute('aria-current', 'page');
    if (offset !== 0) await expect(page.locator(`.schedule-day[data-day="${due}"]`)).toHaveAttribute('aria-pressed', 'true');
    await expect(row).toBeInViewport({ ratio: 1 });
  });
}
