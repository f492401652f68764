import { expect, freshAccount, openCaseTab, overflowing, printedPdf, screenshotsAtBothSizes, test, type Locator, type Page } from './support';

// The overview tab against the stand-in, from two PDFs uploaded into a loan case: the assembled overview with
// its issues and evidence lines, a regeneration the page did not start, an edited and locked paragraph kept
// through regeneration, a rollback; then the timeline's derived views built from the same case.

const PASSWORD = 'overview-tab-1';
const TITLE = '张三诉李四民间借贷纠纷';
const LOAN_DISPUTE = 'MS04010902';
// Two short text PDFs: analysis on the stand-in's one worker, then a generation paced at 3 s.
const ANALYSIS_LIMIT_MS = 45_000;
const GENERATION_LIMIT_MS = 20_000;
const COMPLAINT = [
  '民事起诉状',
  '原告：张三，男，住北京市朝阳区建国路1号。',
  '被告：李四，男，住北京市海淀区中关村大街2号。',
  '诉讼请求：判令被告归还借款本金十万元及利息。',
  '事实与理由：2025年1月10日被告向原告借款十万元并出具借条，原告当日银行转账交付。',
];
const DEFENCE = ['民事答辩状', '答辩人：李四。', '答辩意见：已归还五万元，尚欠数额有争议，利息约定不明。'];
const EDITED = '原告张三主张被告李四借款十万元未还；被告称已归还五万元。（律师改写）';

const card = (page: Page) => page.getByRole('region', { name: '案情概览' });
const summary = (page: Page) => card(page).getByRole('region', { name: '案情摘要' });
const regenerate = (page: Page) => card(page).getByRole('button', { name: /^(重新生成|生成中)$/ });

async function settled(page: Page): Promise<void> {
  await expect(regenerate(page)).toHaveText('重新生成', { timeout: GENERATION_LIMIT_MS });
  await expect(regenerate(page)).toBeEnabled();
}

async function versionsDialog(page: Page): Promise<Locator> {
  await card(page).getByRole('button', { name: '概览的更多操作' }).click();
  await page.getByRole('menuitem', { name: /^版本历史/ }).click();
  const dialog = page.getByRole('dialog', { name: /^概览版本 · 当前第 \d+ 版$/ });
  await expect(dialog.getByText('第 1 版', { exact: true })).toBeVisible();
  return dialog;
}

test('overview from two uploaded PDFs: issues with evidence, regeneration, edit and lock kept, rollback; the derived views', async ({ page, request }) => {
  test.setTimeout(ANALYSIS_LIMIT_MS + 4 * GENERATION_LIMIT_MS + 60_000);
  const account = await freshAccount(request, 'overview', PASSWORD);
  const created = await request.post(`${account.tenant}/matters`, {
    headers: account.headers,
    data: { title: TITLE, caseType: 'civil', role: 'plaintiff', causeCode: LOAN_DISPUTE },
  });
  expect(created.ok(), await created.text()).toBe(true);
  const matter = ((await created.json()) as { matter: { id: string } }).matter;
  const overviewPath = `${account.tenant}/matters/${matter.id}/overview`;
  for (const party of [
    { name: '张三', role: 'plaintiff', side: 'ours', entityType: 'natural', agents: [{ name: '李明', kind: 'lawyer', firm: '北京和信律师事务所' }] },
    { name: '李四', role: 'defendant', side: 'opposing', entityType: 'natural' },
  ]) {
    const answer = await request.post(`${account.tenant}/matters/${matter.id}/parties`, { headers: account.headers, data: party });
    expect(answer.ok(), await answer.text()).toBe(true);
  }

  await openCaseTab(page, account.email, PASSWORD, TITLE, 'files');
  await page.locator('input[type="file"][aria-label="选择要上传的文件"]').setInputFiles([
    { name: '起诉状.pdf', mimeType: 'application/pdf', buffer: await printedPdf(page, COMPLAINT) },
    { name: '答辩状.pdf', mimeType: 'application/pdf', buffer: await printedPdf(page, DEFENCE) },
  ]);
  const materials = page.getByRole('list', { name: '材料' }).getByRole('listitem');
  await expect(materials).toHaveCount(2);
  for (const i of [0, 1]) await expect(materials.nth(i).getByText('已解析', { exact: true })).toBeVisible({ timeout: ANALYSIS_LIMIT_MS });

  await page.locator('#case-tab-overview').click();
  const issues = card(page).getByRole('region', { name: '争议焦点' });
  await expect(issues).toBeVisible({ timeout: GENERATION_LIMIT_MS });
  await expect(issues).toContainText('借贷关系是否成立');
  await expect(issues.getByText(/^证据：材料 1/).first()).toBeVisible();
  await expect(summary(page)).toContainText('起诉状');
  await expect(card(page).getByRole('alert')).toHaveCount(0);
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'overview-tab');

  // Another device starts a generation; the page's own 重新生成 then meets a 409 and shows it as under way.
  const elsewhere = await request.post(`${overviewPath}/regenerate`, { headers: account.headers, data: { force: true } });
  expect(elsewhere.ok(), await elsewhere.text()).toBe(true);
  const refused = page.waitForResponse((r) => r.request().method() === 'POST' && new URL(r.url()).pathname.endsWith('/overview/regenerate'));
  await regenerate(page).click();
  expect((await refused).status()).toBe(409);
  await expect(regenerate(page)).toHaveText('生成中');
  await expect(card(page).getByRole('alert')).toHaveCount(0);
  await settled(page);
  const original = (await summary(page).locator('p').textContent()) ?? '';
  expect(original).toContain('案件「张三诉李四民间借贷纠纷」');

  await summary(page).getByRole('button', { name: '编辑案情摘要' }).click();
  const editor = summary(page).getByRole('textbox', { name: '编辑案情摘要' });
  await editor.fill(EDITED);
  await editor.press('Control+Enter');
  await expect(editor).toHaveCount(0);
  await expect(summary(page).locator('p')).toHaveText(EDITED);
  await summary(page).getByRole('button', { name: '锁定（重新生成时保留）' }).click();
  await expect(summary(page).getByText('已锁定', { exact: true })).toBeVisible();

  await regenerate(page).click();
  await expect(regenerate(page)).toHaveText('生成中');
  await settled(page);
  await expect(summary(page).locator('p')).toHaveText(EDITED);
  await expect(summary(page).getByText('已锁定', { exact: true })).toBeVisible();
  await expect(issues).toContainText('借贷关系是否成立');

  // Back to the first generation: the lawyer's text and lock go with it.
  const dialog = await versionsDialog(page);
  await screenshotsAtBothSizes(page, 'overview-versions');
  await dialog.locator('div').filter({ has: page.getByText('第 1 版', { exact: true }) }).getByRole('button', { name: '回滚' }).last().click();
  await expect(dialog).toHaveCount(0);
  await expect(summary(page).locator('p')).toHaveText(original);
  await expect(summary(page).getByText('已锁定', { exact: true })).toHaveCount(0);
  const stored = await request.get(overviewPath, { headers: account.headers });
  const paragraphs = ((await stored.json()) as { overview: { paragraphs: { key: string; text: string; locked?: boolean }[] } }).overview.paragraphs;
  expect(paragraphs.find((p) => p.key === 'summary')).toMatchObject({ locked: false });

  // The derived views of the timeline tab.
  await page.locator('#case-tab-timeline').click();
  const views = page.getByRole('radiogroup', { name: '时间线视图' });
  await views.getByRole('radio', { name: '全景' }).click();
  const panorama = page.getByRole('region', { name: '全景时间线' });
  await expect(panorama.getByRole('heading')).toHaveText(/^全景时间线 · \d+$/);
  await expect(panorama).toContainText('起诉状');
  await expect(panorama).toContainText('答辩状');

  await views.getByRole('radio', { name: '关系图' }).click();
  const relations = page.getByRole('region', { name: '当事人关系' });
  await expect(relations.getByRole('heading')).toHaveText('当事人关系 · 3');
  const graph = relations.getByRole('img', { name: '当事人关系图' });
  await expect(graph.locator('g[data-side="ours"]')).toContainText('张三');
  await expect(graph.locator('g[data-side="opposing"]')).toContainText('李四');
  await expect(graph.locator('g[data-kind="agent"]')).toContainText('李明');
  await expect(graph.locator('g[data-edge="代理"]')).toHaveCount(1);
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'relation-graph');

  await views.getByRole('radio', { name: '证据矩阵' }).click();
  const matrix = page.getByRole('region', { name: '证据矩阵' });
  await expect(matrix.getByRole('rowheader', { name: '1. 借贷关系是否成立' })).toBeVisible();
  await expect(matrix.getByRole('columnheader', { name: '材料 2' })).toBeVisible();
  await expect(matrix.getByLabel(/^引用了材料 \d$/).first()).toBeVisible();
  await matrix.getByRole('button', { name: '刷新' }).click();
  await expect(matrix.getByRole('rowheader', { name: '1. 借贷关系是否成立' })).toBeVisible();

  await views.getByRole('radio', { name: 'AI 画像' }).click();
  const snapshot = page.getByRole('region', { name: 'AI 画像' });
  await expect(snapshot.getByText('事实 · 0')).toBeVisible();
  await expect(snapshot.getByText('还没有记录事件')).toBeVisible();
});
