import { expect, fitsBothSizes, freshAccount, screenshotsInBothSchemes, signInThroughPage, signedIn, test } from './support';

// The workbench against the stand-in, with the page's clock fixed at ten in the morning of today: tasks, a fee
// and a document under review seeded through the API show up in the figures, the headline and the widgets.

const PASSWORD = 'workbench-1';
const TITLE = '周七诉恒远物业服务合同纠纷';

const pad = (n: number) => String(n).padStart(2, '0');
function dayFromToday(offset: number): string {
  const now = new Date();
  const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset);
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

test('figures, headline, report badge and money from seeded tasks, a fee and a document under review', async ({ page, request }) => {
  const account = await freshAccount(request, 'workbench', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const matterPath = `${account.tenant}/matters/${matter.id}`;
  for (const [title, offset] of [
    ['提交证据目录', 0],
    ['提交代理词', 3],
    ['调取银行流水', -2],
    ['第一次开庭', 10],
  ] as const) {
    const task = await request.post(`${matterPath}/tasks`, { headers: account.headers, data: { kind: 'deadline', title, dueAt: dayFromToday(offset) } });
    expect(task.ok(), await task.text()).toBe(true);
  }
  const fee = await request.post(`${matterPath}/records`, {
    headers: account.headers,
    data: { kind: 'fee', occurredAt: dayFromToday(0), description: '首期律师费', amount: 5000 },
  });
  expect(fee.ok(), await fee.text()).toBe(true);
  const created = await request.post(`${account.tenant}/documents`, {
    headers: account.headers,
    data: { containerType: 'matter', containerId: matter.id, form: 'complaint', stance: 'claimant', title: '起诉状', draft: { mode: 'empty' }, idempotencyKey: `wb-${Date.now()}` },
  });
  expect(created.ok(), await created.text()).toBe(true);
  const document = ((await created.json()) as { document: { id: string; version: number } }).document;
  const reviewing = await request.post(`${account.tenant}/documents/${document.id}/status`, {
    headers: account.headers,
    data: { status: 'reviewing', version: document.version },
  });
  expect(reviewing.ok(), await reviewing.text()).toBe(true);

  const now = new Date();
  await page.clock.setFixedTime(new Date(now.getFullYear(), now.getMonth(), now.getDate(), 10, 0));
  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();

  const name = account.email.split('@')[0];
  await expect(page.getByRole('heading', { level: 1, name: `早上好，${name}` })).toBeVisible();
  await expect(page.getByText(`距开庭 10 天 · ${TITLE}`, { exact: false })).toBeVisible();

  const figures = page.getByRole('region', { name: '工作概览' });
  await expect(figures.getByRole('button', { name: /^在办/ })).toHaveText(/在办\s*1\s*共 1 件/);
  await expect(figures.getByRole('button', { name: /^7 天内期限/ })).toHaveText(/7 天内期限\s*2\s*1 今天到期/);
  await expect(figures.getByRole('button', { name: /^已逾期/ })).toHaveText(/已逾期\s*1\s*需尽快处理/);

  const upcoming = page.getByRole('region', { name: '接下来' });
  await expect(upcoming.getByText('今天 · 1')).toBeVisible();
  await expect(upcoming.getByText('7 天内 · 1')).toBeVisible();
  await expect(upcoming.getByRole('button', { name: /提交证据目录/ })).toContainText(`${TITLE} · 今天截止`);

  const report = page.getByRole('region', { name: '办案日报' });
  const item = report.getByRole('button', { name: /^起诉状/ });
  await expect(item).toBeVisible();
  await expect(item.getByText('审核中', { exact: true })).toBeVisible();
  await expect(report.getByText('reviewing')).toHaveCount(0);

  await expect(page.getByRole('region', { name: '最近工作记录' }).getByText('¥5,000', { exact: true })).toBeVisible();
  await expect(page.getByRole('region', { name: '近 30 天' }).getByText('¥5,000 / ¥0', { exact: true })).toBeVisible();
  await screenshotsInBothSchemes(page, 'workbench');
  await fitsBothSizes(page);
});
