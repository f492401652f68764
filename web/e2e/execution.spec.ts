import { expect, freshAccount, openCaseTab, screenshotsAtBothSizes, test } from './support';

// The execution tab against the stand-in's ledger: closed on a civil case; on an execution case a repayment
// of 10,000 on 2025-03-02 against principal 100,000, fees 2,000 and 6 % a year from 2025-01-01 goes to the
// fees first, then 986.30 of interest, then 7,013.70 of principal.

const PASSWORD = 'execution-ledger-1';
const CIVIL = '王五诉赵六民间借贷纠纷';
const EXECUTION = '王五申请执行赵六';

test('the ledger is closed on a civil case and settles a repayment on an execution case', async ({ page, request }) => {
  const account = await freshAccount(request, 'execution', PASSWORD);
  await account.createMatter(CIVIL, 'civil', 'plaintiff');
  const matter = await account.createMatter(EXECUTION, 'execution', 'plaintiff');
  const ledger = `${account.tenant}/matters/${matter.id}/execution`;
  const post = async (path: string, data: Record<string, unknown>) => {
    const answer = await request.post(`${ledger}${path}`, { headers: account.headers, data });
    expect(answer.status(), await answer.text()).toBe(201);
    return (await answer.json()) as { id: string };
  };
  const title = await post('/titles', { kind: 'judgment', docNo: '(2024)京0105民初889号', effectiveAt: '2024-12-01' });
  const obligation = await post('/obligations', {
    titleId: title.id,
    kind: 'monetary',
    description: '支付货款',
    principal: 100000,
    fees: 2000,
    interestSpec: { kind: 'fixed', annualRatePercent: 6, from: '2025-01-01' },
  });
  await post('/repayments', { obligationId: obligation.id, paidAt: '2025-03-02', amount: 10000, note: '法院划扣' });

  await openCaseTab(page, account.email, PASSWORD, CIVIL, 'execution');
  await expect(page.getByText('执行工作台只对执行案件开放')).toBeVisible();

  await page.keyboard.press('Control+3');
  await page.getByRole('table', { name: /案件列表$/ }).getByText(EXECUTION).click();
  await page.locator('#case-tab-execution').click();
  await expect(page.getByText('抵费用 2,000.00 · 抵利息 986.30 · 抵本金 7,013.70')).toBeVisible();
  await screenshotsAtBothSizes(page, 'execution-ledger');
});
