import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { demoAccount, expect, loginHeading, registerThroughApi, signInThroughPage, signOutThroughMenu, signedIn, test, uniqueEmail, type Page } from './support';

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
// Local times: the page reads them in the machine's zone, as the clock below is set.
const NOW = '2026-07-15T18:30:00';

const records = [
  { id: 'n-1', kind: 'reminder', title: '提醒：提交上诉状', body: '到期日：2026-07-17（提醒于 3 天前）', createdAt: '2026-07-15T09:05:00', readAt: null, refType: 'matter', refId: 'm-1' },
  { id: 'n-2', kind: 'daily_report', title: '日报：昨日办案概况', body: '新增 2 件案件', createdAt: '2026-07-14T09:05:00', readAt: null, refType: null, refId: null },
  { id: 'n-3', kind: 'system', title: '系统维护', body: '提醒档位：7 天（每日）', createdAt: '2026-07-12T09:05:00', readAt: null, refType: null, refId: null },
];

const isList = (url: URL) => /\/api\/main\/tenants\/[^/]+\/notifications$/.test(url.pathname);

/** The first account that asks gets 150 unread; any other gets an empty list, late, as a slow service would. */
async function serveNotifications(page: Page): Promise<void> {
  let first: string | null = null;
  await page.route(isList, async (route) => {
    const auth = route.request().headers()['authorization'] ?? '';
    first ??= auth;
    if (auth === first) {
      await route.fulfill({ json: { records, total: 150, unread: 150 } });
      return;
    }
    // Long enough that a list kept from the first account would be seen before it.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.fulfill({ json: { records: [], total: 0, unread: 0 } });
  });
  await page.route((url) => url.pathname.endsWith('/notifications/read-all'), (route) => route.fulfill({ json: { marked: 150 } }));
}

test('150 unread show 99+, rows by day with their meta, 全部已读; the next account never sees them', async ({ page, request }) => {
  await page.clock.setFixedTime(new Date(NOW));
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await serveNotifications(page);
  const demo = demoAccount();
  await page.goto('/');
  await signInThroughPage(page, demo.email, demo.password);
  await expect(signedIn(page)).toBeVisible();
  const bell = signedIn(page).getByRole('button', { name: /^通知/ });
  await expect(bell).toHaveAccessibleName('通知，150 条未读');
  await expect(bell).toContainText('99+');
  await bell.click();

  const popover = page.getByRole('group', { name: '通知' });
  await expect(popover.getByRole('region')).toHaveText([/^今天/, /^昨天/, /^本周更早/]);
  const today = popover.getByRole('region', { name: '今天' });
  await expect(today).toContainText('提交上诉状');
  await expect(today).toContainText('9:05');
  await expect(today).toContainText('7月17日届满 · 还剩 2 天');
  await expect(popover.getByRole('region', { name: '昨天' })).toContainText('昨天 9:05');
  await expect(popover.getByRole('region', { name: '昨天' })).toContainText('办案日报');
  await expect(popover.getByRole('region', { name: '本周更早' })).toContainText('7月12日');
  await expect(popover.getByRole('region', { name: '本周更早' })).toContainText('7 天');
  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: join(artifacts, 'notifications.png') });

  await popover.getByRole('button', { name: '全部已读' }).click();
  await expect(bell).toHaveAccessibleName('通知');
  await expect(popover.getByText('没有未读通知')).toBeVisible();
  // This service forgets the marks: a refresh shows its view again, which the next account must never see.
  await popover.getByRole('button', { name: '刷新' }).click();
  await expect(bell).toHaveAccessibleName('通知，150 条未读');
  await page.keyboard.press('Escape');

  await signOutThroughMenu(page);
  await expect(loginHeading(page)).toBeVisible();
  const email = uniqueEmail('second');
  await registerThroughApi(request, email, 'second-password-1');
  await signInThroughPage(page, email, 'second-password-1');
  await expect(signedIn(page)).toBeVisible();
  // From the first paint on, and after the late answer, the bell carries nothing of the first account.
  await expect(bell).toHaveAccessibleName('通知', { timeout: 1000 });
  await page.waitForResponse((response) => isList(new URL(response.url())), { timeout: 10_000 });
  await expect(bell).toHaveAccessibleName('通知');
});
