import type { Request as PageRequest } from '@playwright/test';
import { expect, freshAccount, openCaseTab, overflowing, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// A new case from a typed title and a pasted narrative, against the stand-in: the form fills itself, the save
// creates the case with its facts and a draft, the case opens on 案情建档 with one extraction, and the draft's
// events are previewed and recorded. Then a draft whose quote was changed behind the page's back is refused on
// preview and its card is marked. Last, a loan told in one sentence: its parties, sum, rate and dates on the
// cards, and the limitation deadline three years after its due date.

const PASSWORD = 'newcase-intake-1';
const TITLE = '张三诉李四借款纠纷（手填）';
const NARRATIVE =
  '我方是原告，张三诉李四民间借贷纠纷，（2025）京0105民初1234号，北京市朝阳区人民法院已受理。2026年1月10日双方签订借款合同。2026年3月2日收到一审判决书。';
// Two events, each quoting its own sentence.
const TWO_EVENTS = '2026年1月10日双方签订合同。2026年3月2日收到一审判决书。';
const EVIDENCE_INVALID = '原文依据无法匹配，请删除该候选后再预览';
const CASE_NO = '(2025)京0105民初1234号';
const COURT = '北京市朝阳区人民法院';
// The narrative is parsed in the page at once and by the stand-in after an 800 ms pause.
const AUTO_FILL_MS = 1_000 + 800;

const toast = (page: Page, text: RegExp | string) => page.locator('.fui-ToastTitle').getByText(text);
const extractCalls = (requests: PageRequest[]) => requests.filter((r) => r.method() === 'POST' && /\/intake-drafts\/[^/]+\/extract$/.test(new URL(r.url()).pathname));
const field = (page: Page, label: string) => page.getByRole('dialog', { name: '新建案件' }).locator('.fui-Field').filter({ hasText: label });

/** Signs in and opens 新建案件 from the case list. */
async function openNewCaseDialog(page: Page, email: string) {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+3');
  await page.getByRole('button', { name: '新建案件' }).click();
  return page.getByRole('dialog', { name: '新建案件' });
}

test('a typed title and a pasted narrative: filled, created, extracted once, previewed and recorded', async ({ page, request }) => {
  const account = await freshAccount(request, 'newcase', PASSWORD);
  const dialog = await openNewCaseDialog(page, account.email);

  await dialog.getByPlaceholder('例如：张三诉李四民间借贷纠纷').fill(TITLE);
  await dialog.getByRole('textbox', { name: '案情原文' }).fill(NARRATIVE);
  for (const label of ['案件类型', '我方角色', '案由（可选）']) {
    await expect(field(page, label).getByText('已自动识别'), label).toBeVisible({ timeout: AUTO_FILL_MS });
  }
  await expect(field(page, '案由（可选）')).toContainText('已选：民间借贷纠纷');
  await expect(dialog.getByRole('combobox', { name: '案件类型' })).toHaveText('民事');
  await expect(dialog.getByRole('combobox', { name: '我方角色' })).toHaveText('原告');
  await expect(dialog.getByPlaceholder('例如：张三诉李四民间借贷纠纷')).toHaveValue(TITLE);
  await expect(field(page, '案件标题').getByText('已自动识别')).toHaveCount(0);
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'newcase-dialog');

  const requests: PageRequest[] = [];
  page.on('request', (r) => requests.push(r));
  await dialog.getByRole('button', { name: '创建案件并解析案情' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('heading', { level: 1, name: TITLE })).toBeVisible();
  await expect(page.locator('#case-tab-intake')).toHaveAttribute('aria-selected', 'true');
  await expect(page.getByText(/^抽取到 \d+ 条候选事件$/)).toBeVisible();
  await expect(page.getByText('2026年3月2日收到一审判决书。', { exact: false }).first()).toBeVisible();

  await page.getByRole('button', { name: '预览期限' }).click();
  const preview = page.getByRole('region', { name: '期限预览' });
  await expect(preview).toBeVisible();
  const heading = (await preview.getByText(/^确认后将产生的变化 · \d+ 项新增期限$/).textContent()) ?? '';
  const created = Number(/(\d+) 项新增期限/.exec(heading)![1]);
  expect(created).toBeGreaterThan(0);
  expect(await overflowing(page)).toEqual([]);
  await screenshotsAtBothSizes(page, 'intake-preview');

  await page.getByRole('button', { name: '确认建档' }).click();
  await expect(toast(page, `已建档 · 新增 ${created} 项期限`)).toBeVisible();
  await expect(page.getByText('该草稿已确认')).toBeVisible();
  expect(extractCalls(requests)).toHaveLength(1);

  const [matter] = await account.matters();
  expect(matter).toMatchObject({ title: TITLE, caseType: 'civil', role: 'plaintiff', caseNo: CASE_NO });
  const detail = await request.get(`${account.tenant}/matters/${matter.id}`, { headers: account.headers });
  expect(((await detail.json()) as { matter: { court: string } }).matter.court).toBe(COURT);
});

test('a quote altered through the API marks its card on preview; removing the card lets the preview through', async ({ page, request }) => {
  const account = await freshAccount(request, 'intake-evidence', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const drafts = `${account.tenant}/matters/${matter.id}/intake-drafts`;
  const answer = async (response: Awaited<ReturnType<typeof request.post>>) => {
    expect(response.ok(), await response.text()).toBe(true);
    return (await response.json()) as { id: string; version: number; candidates: { evidence: { quote: string }[] }[] };
  };
  const draft = await answer(await request.post(drafts, { headers: account.headers, data: { sourceText: TWO_EVENTS } }));
  const extracted = await answer(await request.post(`${drafts}/${draft.id}/extract`, { headers: account.headers, data: { version: draft.version } }));
  expect(extracted.candidates).toHaveLength(2);
  const altered = structuredClone(extracted.candidates);
  altered[1].evidence[0].quote = '2026年3月9日收到一审判决书。';
  await answer(await request.patch(`${drafts}/${draft.id}`, { headers: account.headers, data: { version: extracted.version, candidates: altered } }));

  await openCaseTab(page, account.email, PASSWORD, TITLE, 'intake');
  await page.getByRole('list', { name: '草稿列表' }).getByRole('button').first().click();
  await expect(page.getByText(`抽取到 ${altered.length} 条候选事件`)).toBeVisible();
  await page.getByRole('button', { name: '预览期限' }).click();
  await expect(toast(page, EVIDENCE_INVALID)).toBeVisible();
  const cards = page.locator('.candidate-card');
  const marked = cards.filter({ hasText: EVIDENCE_INVALID });
  // Only the second card, whose quote no longer stands in the narrative, is marked.
  await expect(marked).toHaveCount(1);
  await expect(cards.nth(1)).toHaveAttribute('data-invalid', 'true');
  await expect(cards.nth(1)).toContainText('2026年3月9日收到一审判决书。');
  await expect(page.getByRole('region', { name: '期限预览' })).toHaveCount(0);

  await marked.getByRole('button', { name: '删除候选' }).click();
  await expect(page.getByText(`抽取到 ${altered.length - 1} 条候选事件`)).toBeVisible();
  await expect(cards.filter({ hasText: EVIDENCE_INVALID })).toHaveCount(0);
  await page.getByRole('button', { name: '预览期限' }).click();
  await expect(page.getByRole('region', { name: '期限预览' })).toBeVisible();
});

const LOAN = '张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还';

test('a pasted loan narrative: parties, sum, rate and dates on the cards, and the limitation deadline in the preview', async ({ page, request }) => {
  const account = await freshAccount(request, 'newcase-loan', PASSWORD);
  const dialog = await openNewCaseDialog(page, account.email);
  await dialog.getByRole('textbox', { name: '案情原文' }).fill(LOAN);
  // The lender would sue the borrower.
  await expect(dialog.getByPlaceholder('例如：张三诉李四民间借贷纠纷')).toHaveValue('张三诉李四', { timeout: AUTO_FILL_MS });
  await dialog.getByRole('button', { name: '创建案件并解析案情' }).click();
  await expect(page.getByRole('heading', { level: 1, name: '张三诉李四' })).toBeVisible();
  await expect(page.getByText('抽取到 2 条候选事件')).toBeVisible();

  const cards = page.locator('.candidate-card');
  const loan = cards.filter({ hasText: '出借款项' });
  const fact = (label: string) => loan.locator('dl > div').filter({ hasText: label });
  for (const [label, value] of [['出借人', '张三'], ['借款人', '李四'], ['金额', '200000'], ['约定年利率（%）', '12']]) {
    await expect(fact(label), label).toHaveText(`${label}${value}`);
  }
  await expect(loan).toContainText('3月1日');
  await expect(loan.locator('blockquote')).toHaveText('张三于2023年3月1日借给李四20万元，约定年利率12%');
  const due = cards.filter({ hasText: '还款期限届满' });
  await expect(due).toContainText('3月1日');
  await expect(due.locator('blockquote')).toHaveText('2024年3月1日到期，李四至今未还');

  await page.getByRole('button', { name: '预览期限' }).click();
  const preview = page.getByRole('region', { name: '期限预览' });
  await expect(preview.getByText('确认后将产生的变化 · 1 项新增期限')).toBeVisible();
  await expect(preview).toContainText('新增');
  await expect(preview).toContainText('诉讼时效届满（自还款期限届满起三年）');
  await expect(preview).toContainText('3月1日');
  expect(await overflowing(page)).toEqual([]);
  // The creation toast (shown for 4 s) would cover the preview's corner in the smaller window.
  await expect(toast(page, '案件「张三诉李四」已创建')).toHaveCount(0, { timeout: 10_000 });
  await screenshotsAtBothSizes(page, 'intake-loan-preview');

  await page.getByRole('button', { name: '确认建档' }).click();
  await expect(toast(page, '已建档 · 新增 1 项期限')).toBeVisible();
  await screenshotsAtBothSizes(page, 'intake-loan-confirmed');
  // The card labels leave the year out: three years after 2024-03-01, a Monday, so no rest-day roll.
  const [matter] = await account.matters();
  const answer = await request.get(`${account.tenant}/matters/${matter.id}/tasks?pageSize=100`, { headers: account.headers });
  expect(answer.ok()).toBe(true);
  const { records } = (await answer.json()) as { records: Array<{ title: string; dueAt: string; status: string }> };
  expect(records.map(({ title, dueAt, status }) => ({ title, dueAt, status }))).toEqual([
    { title: '诉讼时效届满（自还款期限届满起三年）', dueAt: '2027-03-01', status: 'pending' },
  ]);
});
