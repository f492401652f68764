import { expect, fitsBothSizes, freshAccount, openCaseTab, screenshotsAtBothSizes, test, type Page } from './support';

// The case's 文书 tab against the stand-in's paced drafting: a complaint drafted from the dialog, a rewrite
// reviewed with one change taken back, a locked section kept through a redraft, a lossy conversion, the status
// moves up to 已出具, the version diff with a restore, and a stopped run.

const PASSWORD = 'documents-tab-1';
const TITLE = '赵六诉钱七民间借贷纠纷';
// Several paced drafting runs follow each other in one test; each takes some seconds on the stand-in.
const DRAFTING_TEST_MS = 150_000;
const RUN_DONE_MS = 45_000;

type Account = Awaited<ReturnType<typeof freshAccount>>;

const DOCUMENT = '民事起诉状';
const documentPage = (page: Page) => page.getByRole('button', { name: '全部文书' });
const doc = (page: Page) => page.getByRole('region', { name: DOCUMENT, exact: true });
const button = (page: Page, name: string) => doc(page).getByRole('button', { name, exact: true });
const section = (page: Page, title: string) => page.getByRole('region', { name: title, exact: true });
const runStatus = (page: Page) => page.getByRole('status');

async function draftComplaint(page: Page, account: Account): Promise<void> {
  await account.createMatter(TITLE, 'civil', 'plaintiff');
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'docs');
  await expect(page.getByText('还没有文书。从模板库选一份，AI 会按本案材料与法条起草，各节可核对后再用。')).toBeVisible();
  await page.getByRole('button', { name: '起草文书' }).click();
  const dialog = page.getByRole('dialog', { name: '新建文书' });
  await expect(dialog.getByRole('button', { name: /起诉状/ }).first()).toBeVisible();
  await dialog.getByRole('button', { name: /^民事起诉状/ }).click();
  await expect(dialog).toHaveCount(0);
  await expect(documentPage(page)).toBeVisible();
}

async function waitUntilDrafted(page: Page): Promise<void> {
  await expect(button(page, '停止')).toHaveCount(0, { timeout: RUN_DONE_MS });
}

/** Writes 事实与理由 by hand through its editor and waits until the page shows the text's last line. */
async function writeFacts(page: Page, text: string): Promise<void> {
  const facts = section(page, '事实与理由');
  await facts.getByRole('button', { name: '编辑', exact: true }).click();
  await facts.getByRole('textbox').fill(text);
  await facts.getByRole('button', { name: '保存为新版本' }).click();
  await expect(facts.getByText(text.split('\n').pop() ?? text)).toBeVisible();
}

async function moreMenu(page: Page, item: string): Promise<void> {
  await button(page, '更多操作').click();
  await page.getByRole('menuitem', { name: item }).click();
}

test('a complaint drafted from the dialog streams its sections, leaves placeholders and lands as version 2', async ({ page, request }) => {
  test.setTimeout(DRAFTING_TEST_MS);
  const account = await freshAccount(request, 'documents-draft', PASSWORD);
  await draftComplaint(page, account);
  await expect(runStatus(page)).toHaveText(/^正在起草 1 \/ \d+$/, { timeout: RUN_DONE_MS });
  await screenshotsAtBothSizes(page, 'document-page-drafting');
  await waitUntilDrafted(page);
  await expect(page.getByText(/ · 第 2 版$/)).toBeVisible();
  await expect(page.locator('mark').filter({ hasText: /^【待补[：:]/ }).first()).toBeVisible();
  await fitsBothSizes(page);
  await screenshotsAtBothSizes(page, 'document-page');

  // Back in the list, the document shows with its version.
  await documentPage(page).click();
  await expect(page.getByText('文书 · 1')).toBeVisible();
  await expect(page.getByText(/我方起诉 \/ 申请 · .*起诉状 · 第 2 版/)).toBeVisible();

  await page.getByRole('button', { name: '起草文书' }).click();
  await expect(page.getByRole('dialog', { name: '新建文书' }).getByRole('button', { name: /^民事起诉状/ })).toBeVisible();
  await screenshotsAtBothSizes(page, 'new-document-dialog');
});

test('an empty-mode document made through the API shows the skeleton text', async ({ page, request }) => {
  const account = await freshAccount(request, 'documents-empty', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const created = await request.post(`${account.tenant}/documents`, {
    headers: account.headers,
    data: {
      containerType: 'matter',
      containerId: matter.id,
      form: 'complaint',
      stance: 'claimant',
      title: '空白起诉状',
      draft: { mode: 'empty' },
      idempotencyKey: crypto.randomUUID(),
    },
  });
  expect(created.ok(), await created.text()).toBe(true);
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'docs');
  await page.getByText('空白起诉状').click();
  await expect(page.getByText('模板骨架已建好，还没有起草。点「开始起草」由 AI 按案件材料与法条填写各节。')).toBeVisible();
  await expect(page.getByRole('button', { name: '开始起草' })).toBeEnabled();
});

test('精简 opens the review; one change taken back saves the old lines with its summary', async ({ page, request }) => {
  test.setTimeout(DRAFTING_TEST_MS);
  const account = await freshAccount(request, 'documents-review', PASSWORD);
  await draftComplaint(page, account);
  await waitUntilDrafted(page);

  // Two paragraphs of two sentences each, so that 精简 (the first sentence of each) changes both.
  await writeFacts(page, '原告于2024年1月向被告出借十万元。被告承诺三个月内归还。\n\n被告至今未还。原告多次催要无果。');
  const facts = section(page, '事实与理由');
  await facts.getByRole('button', { name: '改写', exact: true }).click();
  const revise = page.getByRole('dialog', { name: '改写「事实与理由」' });
  await revise.getByRole('textbox').fill('精简');
  await revise.getByRole('button', { name: '改写' }).click();
  await expect(revise).toHaveCount(0);

  const review = page.getByRole('dialog', { name: 'AI 改写「事实与理由」' });
  await expect(review).toBeVisible({ timeout: RUN_DONE_MS });
  await screenshotsAtBothSizes(page, 'document-review-dialog');
  const summary = review.getByText(/^\d+ 处改动 · 采用 \d+ 处$/);
  const changes = Number((await summary.textContent())?.match(/^(\d+)/)?.[1]);
  expect(changes).toBeGreaterThan(0);
  await review.getByRole('switch', { name: '第 1 处' }).click();
  await expect(summary).toHaveText(`${changes} 处改动 · 采用 ${changes - 1} 处`);

  const saved = page.waitForRequest((r) => r.method() === 'PATCH' && r.url().endsWith('/sections'));
  await review.getByRole('button', { name: '应用选择' }).click();
  const body = (await saved).postDataJSON() as { changeSummary: string; sections: { key: string }[] };
  expect(body.changeSummary).toBe(`审阅 AI 改写「事实与理由」：采用 ${changes - 1} 处，撤回 1 处`);
  expect(body.sections.map((s) => s.key)).toEqual(['facts']);
  await expect(review).toHaveCount(0);
  await expect(page.getByText(/ · 第 5 版$/)).toBeVisible();
});

test('a locked section keeps its text through a redraft; an edit makes the conversion ask first', async ({ page, request }) => {
  test.setTimeout(DRAFTING_TEST_MS);
  const account = await freshAccount(request, 'documents-lock', PASSWORD);
  await draftComplaint(page, account);
  await waitUntilDrafted(page);

  await writeFacts(page, '原告于2024年1月向被告出借人民币十万元，被告至今未还。');
  const facts = section(page, '事实与理由');
  await facts.getByRole('button', { name: '锁定本节（重新起草时保留）' }).click();
  await expect(facts.getByText('已锁定')).toBeVisible();

  await button(page, '重新起草').click();
  const redraft = page.getByRole('dialog', { name: '重新起草' });
  await redraft.getByRole('button', { name: '开始起草' }).click();
  await expect(button(page, '停止')).toBeVisible();
  await waitUntilDrafted(page);
  await expect(section(page, '事实与理由').getByText('原告于2024年1月向被告出借人民币十万元，被告至今未还。')).toBeVisible();

  // The hand edit came after the last AI version only if it still stands; edit again to make sure.
  await section(page, '事实与理由').getByRole('button', { name: '解锁本节' }).click();
  await writeFacts(page, '被告借款后失联。');

  // Convert into whichever mode the document is not in.
  await button(page, '更多操作').click();
  const convert = page.getByRole('menuitem', { name: /^转为(要素式|叙述式)$/ });
  const target = (await convert.textContent())?.replace('转为', '') ?? '';
  await convert.click();
  const lossy = page.getByRole('alertdialog', { name: '转换会丢失手动修改' });
  await expect(lossy).toBeVisible();
  const converted = page.waitForRequest((r) => r.method() === 'POST' && r.url().endsWith('/convert') && Boolean(r.postDataJSON()?.acknowledgeLoss));
  await lossy.getByRole('button', { name: '仍然转换' }).click();
  expect((await converted).postDataJSON()).toMatchObject({ to: target === '要素式' ? 'elements' : 'narrative', acknowledgeLoss: true });
  await expect(lossy).toHaveCount(0);
  await expect(doc(page).getByText(new RegExp(` · ${target} · 第 \\d+ 版$`))).toBeVisible();
});

test('statuses up to 已出具 take the edit buttons away; the version diff restores an older version', async ({ page, request }) => {
  test.setTimeout(DRAFTING_TEST_MS);
  const account = await freshAccount(request, 'documents-status', PASSWORD);
  await draftComplaint(page, account);
  await waitUntilDrafted(page);

  await moreMenu(page, '版本历史 · 2');
  const history = page.getByRole('dialog', { name: '版本历史 · 当前第 2 版' });
  await expect(history.getByText('选一版，和当前版对比差异')).toBeVisible();
  await history.getByRole('option', { name: /第 2 版（当前）/ }).click();
  await expect(history.getByText('这就是当前版本')).toBeVisible();
  await expect(history.getByRole('button', { name: '回滚到选中版本' })).toBeDisabled();
  await history.getByRole('option', { name: /^第 1 版/ }).click();
  await expect(history.getByText('修改').first()).toBeVisible();
  await screenshotsAtBothSizes(page, 'document-versions');
  await history.getByRole('button', { name: '回滚到选中版本' }).click();
  await expect(history).toHaveCount(0);
  await expect(page.getByText(/ · 第 3 版$/)).toBeVisible();

  for (const [move, label] of [
    ['标记为审核中', '审核中'],
    ['标记为已定稿', '已定稿'],
    ['标记为已出具', '已出具'],
  ] as const) {
    await moreMenu(page, move);
    await expect(page.getByText(label, { exact: true })).toBeVisible();
  }
  await expect(button(page, '改写')).toHaveCount(0);
  await expect(button(page, '编辑')).toHaveCount(0);
  await expect(button(page, '重新起草')).toBeDisabled();
  await button(page, '更多操作').click();
  await expect(page.getByRole('menuitem', { name: /^标记为|^退回草稿/ })).toHaveText(['标记为已定稿']);
});

test('停止 ends the run as 起草已停止', async ({ page, request }) => {
  test.setTimeout(DRAFTING_TEST_MS);
  const account = await freshAccount(request, 'documents-stop', PASSWORD);
  await draftComplaint(page, account);
  await button(page, '停止').click();
  await expect(runStatus(page)).toHaveText('起草已停止', { timeout: RUN_DONE_MS });
  // Stopped before any section was written, the document is still its skeleton.
  await expect(doc(page).getByRole('button', { name: /^(开始起草|重新起草)$/ })).toBeEnabled();
});
