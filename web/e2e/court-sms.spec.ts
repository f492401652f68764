import type { APIRequestContext } from '@playwright/test';
import { expect, freshAccount, overflowing, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// The court-SMS dialog of the 日程 view against the stand-in's extraction: a verification code is refused, a
// hearing notice becomes one event with its case number and court written back, and a failed second event is
// the only one sent again.

const PASSWORD = 'court-sms-1';
const TITLE = '晨光贸易公司诉周某买卖合同纠纷';
const HEARING_SMS =
  '【北京市朝阳区人民法院】您好，你方（2026）京0105民初889号案件的开庭传票已于2026年4月1日送达，开庭时间为2026年4月20日上午9时。' +
  '文书请登录 https://zxfw.court.gov.cn/zxfw/#/pagesWsfw/ws 查看，勿点 https://zxfw.court.gov.cn.example.com/x';
const TWO_EVENTS_SMS =
  '【北京市朝阳区人民法院】（2026）京0105民初889号案件举证通知书已于2026年4月1日送达。一审判决书送达日期为2026年5月10日。';

type Account = Awaited<ReturnType<typeof freshAccount>>;

async function eventTypes(request: APIRequestContext, account: Account, matterId: string): Promise<string[]> {
  const answer = await request.get(`${account.tenant}/matters/${matterId}/events?current=1&pageSize=100`, { headers: account.headers });
  expect(answer.ok()).toBe(true);
  const { records } = (await answer.json()) as { records: Array<{ type: string }> };
  return records.map((event) => event.type).sort();
}

async function openSmsDialog(page: Page, email: string) {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+5');
  await page.getByRole('button', { name: '解析法院短信' }).click();
  return page.getByRole('dialog', { name: '法院短信 · 解析确认' });
}

async function pasteAndPick(page: Page, dialog: ReturnType<Page['getByRole']>, text: string): Promise<void> {
  await dialog.getByPlaceholder('粘贴法院 / 仲裁机构的送达短信原文').fill(text);
  await dialog.getByRole('button', { name: '下一步 · 选择案件' }).click();
  await dialog.getByRole('combobox', { name: '短信属于哪个案件？' }).click();
  await page.getByRole('option', { name: `${TITLE} · 原告代理` }).click();
  await dialog.getByRole('button', { name: '解析短信' }).click();
  await expect(dialog.getByText(`${TITLE} · 勾选要记录的事件；缺日期的先补日期`)).toBeVisible();
}

test('a text with 动态码 is refused at the paste step', async ({ page, request }) => {
  const account = await freshAccount(request, 'sms-code', PASSWORD);
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  const dialog = await openSmsDialog(page, account.email);
  const next = dialog.getByRole('button', { name: '下一步 · 选择案件' });
  await expect(next).toBeDisabled();
  await dialog.getByPlaceholder('粘贴法院 / 仲裁机构的送达短信原文').fill('【某银行】您的动态码为 552190，5 分钟内有效。');
  await next.click();
  await expect(dialog.getByText('这像是验证码短信，已忽略')).toBeVisible();
  await expect(dialog.getByText('短信属于哪个案件？')).toHaveCount(0);
});

test('a hearing notice: its case number and court written back, its one event recorded, the case one click away', async ({ page, request }) => {
  const account = await freshAccount(request, 'sms-hearing', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const opened: string[] = [];
  await page.exposeFunction('recordOpened', (url: string) => opened.push(url));
  await page.addInitScript(() => {
    window.open = ((url?: string | URL) => {
      void (window as unknown as { recordOpened: (u: string) => void }).recordOpened(String(url));
      return null;
    }) as typeof window.open;
  });
  const dialog = await openSmsDialog(page, account.email);
  await pasteAndPick(page, dialog, HEARING_SMS);

  const card = dialog.locator('.candidate-card');
  await expect(card).toHaveCount(1);
  await expect(card).toContainText('开庭传票送达');
  await expect(card).toHaveAttribute('data-checked', 'true');
  const facts = dialog.getByRole('group', { name: '短信里的案件信息' });
  await expect(facts).toContainText('识别到');
  await expect(facts).toContainText('案号 （2026）京0105民初889号 · 北京市朝阳区人民法院');
  // Only the courts' own link is offered.
  await expect(facts.getByRole('button', { name: /^打开/ })).toHaveCount(1);
  await facts.getByRole('button', { name: /^打开/ }).click();
  await expect.poll(() => opened).toEqual(['https://zxfw.court.gov.cn/zxfw/#/pagesWsfw/ws']);
  await screenshotsAtBothSizes(page, 'court-sms-review');
  expect(await overflowing(page)).toEqual([]);

  await facts.getByRole('button', { name: '回填到案件' }).click();
  await expect(page.locator('.fui-Toast', { hasText: '已回填到案件' })).toBeVisible();
  await expect(facts.getByText('识别到')).toHaveCount(0);
  const stored = (await account.matters()).find((m) => m.id === matter.id) as unknown as { caseNo?: string; court?: string };
  expect([stored.caseNo, stored.court]).toEqual(['（2026）京0105民初889号', '北京市朝阳区人民法院']);

  await dialog.getByRole('button', { name: '记录 1 条事件' }).click();
  await expect(dialog).toHaveCount(0);
  const toast = page.locator('.fui-Toast', { hasText: /已记录 · 新增 \d+ 项期限/ });
  await expect(toast).toBeVisible();
  expect(await eventTypes(request, account, matter.id)).toEqual(['summons_served']);
  await page.getByRole('button', { name: '查看案件' }).click();
  await expect(page.getByRole('button', { name: '返回案件' })).toBeVisible();
});

test('when the second of two events fails, the retry records only the second', async ({ page, request }) => {
  const account = await freshAccount(request, 'sms-retry', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const posted: string[] = [];
  await page.route(/\/api\/main\/tenants\/[^/]+\/matters\/[^/]+\/events$/, async (route) => {
    if (route.request().method() !== 'POST') return route.fallback();
    const { type } = route.request().postDataJSON() as { type: string };
    posted.push(type);
    if (posted.length === 2) return route.fulfill({ status: 503, json: { code: 'UNAVAILABLE', message: '服务暂时不可用' } });
    return route.fallback();
  });
  const dialog = await openSmsDialog(page, account.email);
  await pasteAndPick(page, dialog, TWO_EVENTS_SMS);

  await expect(dialog.locator('.candidate-card[data-checked="true"]')).toHaveCount(2);
  await dialog.getByRole('button', { name: '记录 2 条事件' }).click();
  await expect(dialog.getByText('服务暂时不可用')).toBeVisible();
  await expect(dialog.locator('[data-recorded="true"]')).toHaveCount(1);
  await dialog.getByRole('button', { name: '记录 1 条事件' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.locator('.fui-Toast', { hasText: /已记录 · 新增 \d+ 项期限/ })).toBeVisible();

  expect(posted).toEqual(['evidence_notice_served', 'first_judgment_served', 'first_judgment_served']);
  expect(await eventTypes(request, account, matter.id)).toEqual(['evidence_notice_served', 'first_judgment_served']);
});
