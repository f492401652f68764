import type { APIRequestContext } from '@playwright/test';
import { expect, freshAccount, openCaseTab, screenshotsAtBothSizes, signInThroughPage, signedIn, test, type Page } from './support';

// Asking the stand-in's AI from a plain browser: streamed answers with their sources, a resumed stream,
// stopping, a failed run, and a case conversation that cites the case's own material.

const PASSWORD = 'chat-page-1';
const QUESTION = '违约责任怎么认定';
// The stand-in fails a run whose question and file texts exceed 20,000 characters.
const OVER_BUDGET = '违约'.repeat(10_001);
const TOO_LONG_TEXT = '对话内容超出模型可处理的长度。新开一个会话，或减少附件与引用的材料后再问';

type Account = Awaited<ReturnType<typeof freshAccount>>;

async function openChat(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+2');
  await expect(page.getByRole('textbox', { name: '输入问题' })).toBeEnabled();
}

async function ask(page: Page, text: string): Promise<void> {
  const field = page.getByRole('textbox', { name: '输入问题' });
  await field.fill(text);
  await field.press('Enter');
}

const conversationLog = (page: Page) => page.getByRole('log', { name: '对话内容' });
const answers = (page: Page) => conversationLog(page).getByRole('article', { name: 'AI 回答' });
const finishedAnswer = (page: Page) => answers(page).filter({ has: page.getByRole('button', { name: '复制', exact: true }) });
const toast = (page: Page, text: string) => page.locator('.fui-ToastTitle').getByText(text, { exact: true });

/**
 * Records, from the page itself, what the stage showed while the run was live: the typing bubble's texts,
 * the step labels of the run trace, and whether an answer was drawn before its footer (streaming).
 */
async function watchStage(page: Page): Promise<void> {
  await page.evaluate(() => {
    const seen = { typing: [] as string[], steps: [] as string[], streamed: false };
    (window as unknown as { __stageSeen: typeof seen }).__stageSeen = seen;
    const look = () => {
      const log = document.querySelector('[role="log"]');
      if (!log) return;
      for (const status of log.querySelectorAll('[role="status"]')) {
        const text = status.textContent ?? '';
        if (text && !seen.typing.includes(text)) seen.typing.push(text);
      }
      for (const step of ['分析问题，判断领域与争点', '检索法规与类案', '梳理事实与法律适用', '撰写回答']) {
        if (!seen.steps.includes(step) && log.textContent?.includes(step)) seen.steps.push(step);
      }
      for (const article of log.querySelectorAll('article[aria-label="AI 回答"]')) {
        const hasFooter = [...article.querySelectorAll('button')].some((b) => b.textContent === '复制');
        if (!hasFooter && (article.textContent ?? '').length > 20) seen.streamed = true;
      }
    };
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

const stageSeen = (page: Page) =>
  page.evaluate(() => (window as unknown as { __stageSeen: { typing: string[]; steps: string[]; streamed: boolean } }).__stageSeen);

function aiPath(account: Account): string {
  return account.tenant.replace('/api/main/', '/api/ai/');
}

async function storedMessages(request: APIRequestContext, account: Account, conversationId: string) {
  const answer = await request.get(`${aiPath(account)}/conversations/${conversationId}/messages?pageSize=100`, { headers: account.headers });
  expect(answer.ok()).toBe(true);
  return ((await answer.json()) as { records: Array<{ role: string; text: string; answer: { text: string } | null }> }).records;
}

/** A plain-text file uploaded as the web client does, made a material of the case, with its text read. */
async function textMaterial(request: APIRequestContext, account: Account, matterId: string, name: string, text: string): Promise<void> {
  const buffer = Buffer.from(text, 'utf8');
  const credential = await request.post(`${account.tenant}/files/upload-credential`, {
    headers: account.headers,
    data: { filename: name, contentType: 'text/plain', size: buffer.length },
  });
  expect(credential.ok(), await credential.text()).toBe(true);
  const { upload, file } = (await credential.json()) as { upload: { host: string; fields: Record<string, string> }; file: { id: string } };
  const posted = await request.post(upload.host, { multipart: { ...upload.fields, file: { name, mimeType: 'text/plain', buffer } } });
  expect(posted.status(), await posted.text()).toBeLessThan(300);
  const confirmed = await request.post(`${account.tenant}/files/${file.id}/confirm`, { headers: account.headers });
  expect(confirmed.ok(), await confirmed.text()).toBe(true);
  const attached = await request.post(`${account.tenant}/materials`, {
    headers: account.headers,
    data: { containerType: 'matter', containerId: matterId, fileId: file.id },
  });
  expect(attached.ok(), await attached.text()).toBe(true);
  const material = (await attached.json()) as { id: string };
  await expect
    .poll(async () => {
      const read = await request.get(`${account.tenant}/materials/${material.id}/text`, { headers: account.headers });
      return read.ok() ? ((await read.json()) as { text: string }).text : '';
    }, { message: 'the material text was never read', timeout: 30_000 })
    .toContain(text.slice(0, 8));
}

test('a question streams stages and text into an answer with its sources, and the drawer opens by chip and by shortcut', async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-answer', PASSWORD);
  await openChat(page, account.email);
  await expect(page.getByText('有什么可以帮你？')).toBeVisible();
  await watchStage(page);
  await ask(page, QUESTION);

  const answer = finishedAnswer(page);
  await expect(answer).toHaveCount(1);
  const seen = await stageSeen(page);
  expect(seen.typing.length).toBeGreaterThan(0);
  expect(seen.steps).toEqual(expect.arrayContaining(['分析问题，判断领域与争点', '检索法规与类案']));
  expect(seen.streamed).toBe(true);
  await expect(answer.getByRole('button', { name: /^引用法规 \d+：/ }).first()).toBeVisible();
  await expect(answer.getByText('已核对来源')).toBeVisible();
  await expect(answer.getByRole('button', { name: /^已检索 \d+ 条法规/ })).toBeVisible();
  await expect(page.getByRole('listitem').filter({ hasText: QUESTION })).toBeVisible();
  await screenshotsAtBothSizes(page, 'chat-answer');

  await answer.getByRole('button', { name: /^引用法规 1：/ }).click();
  const drawer = page.getByRole('complementary', { name: '参考资料' });
  await expect(drawer).toBeVisible();
  await expect(drawer.getByRole('tab').first()).toContainText('全部');
  await screenshotsAtBothSizes(page, 'chat-drawer');
  await page.keyboard.press('Control+Shift+R');
  await expect(drawer).toBeHidden();
  await page.keyboard.press('Control+Shift+R');
  await expect(drawer).toBeVisible();
});

test('a limitation question opens with the controlling article marked checked, and one the library cannot answer says so', async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-topic', PASSWORD);
  await openChat(page, account.email);
  await ask(page, '民间借贷的诉讼时效是多久？');
  const answer = finishedAnswer(page);
  await expect(answer).toHaveCount(1);
  await expect(answer).toContainText('《中华人民共和国民法典》第一百八十八条规定：“向人民法院请求保护民事权利的诉讼时效期间为三年。');
  await expect(answer).not.toContainText('第二十五条');
  await expect(answer).not.toContainText('[L');
  await expect(answer.getByText('已核对来源')).toBeVisible();
  await answer.getByRole('button', { name: '引用法规 1：中华人民共和国民法典 第一百八十八条' }).click();
  const drawer = page.getByRole('complementary', { name: '参考资料' });
  await expect(drawer).toBeVisible();
  // The drawer holds the article whole, its last sentence included.
  await expect(drawer).toContainText('但是，自权利受到损害之日起超过二十年的，人民法院不予保护');
  await screenshotsAtBothSizes(page, 'chat-topic-answer');
  await page.keyboard.press('Control+Shift+R');
  await expect(drawer).toBeHidden();

  await ask(page, '股权转让要不要其他股东同意？');
  await expect(finishedAnswer(page)).toHaveCount(2);
  const unanswered = finishedAnswer(page).nth(1);
  await expect(unanswered).toContainText('法规库未收录与“股权转让要不要其他股东同意？”相关的条文。');
  await expect(unanswered.getByRole('button', { name: /^引用/ })).toHaveCount(0);
  await expect(unanswered.getByText('已核对来源')).toHaveCount(0);
  await expect(unanswered.getByText('未核验')).toHaveCount(0);
});

test('a stream cut after 9 events resumes with afterSeq=9 and the answer shows once, as stored', async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-resume', PASSWORD);
  const eventUrls: string[] = [];
  await page.route('**/runs/*/events**', async (route) => {
    eventUrls.push(route.request().url());
    if (eventUrls.length > 1) return route.continue();
    const whole = await route.fetch();
    const blocks = (await whole.text()).split('\n\n').filter((block) => block.includes('data:'));
    expect(blocks.length).toBeGreaterThan(9);
    await route.fulfill({ status: 200, headers: { 'Content-Type': 'text/event-stream' }, body: `${blocks.slice(0, 9).join('\n\n')}\n\n` });
  });
  await openChat(page, account.email);
  const created = page.waitForResponse((r) => r.request().method() === 'POST' && /\/conversations$/.test(new URL(r.url()).pathname));
  await ask(page, QUESTION);
  const { id: conversationId } = (await (await created).json()) as { id: string };

  await expect(finishedAnswer(page)).toHaveCount(1);
  expect(eventUrls).toHaveLength(2);
  expect(new URL(eventUrls[0]).searchParams.get('afterSeq')).toBeNull();
  expect(new URL(eventUrls[1]).searchParams.get('afterSeq')).toBe('9');
  const stored = (await storedMessages(request, account, conversationId)).find((m) => m.role === 'assistant');
  expect(stored?.answer?.text).toBeTruthy();
  const firstLine = stored!.answer!.text.split('\n').find((line) => line.trim() !== '' && !/\[[LCM]\d/.test(line))!;
  await expect(answers(page)).toHaveCount(1);
  await expect(answers(page).getByText(firstLine.replace(/[#*>`]/g, '').trim(), { exact: false }).first()).toBeVisible();
});

test('停止生成 ends the run without an error bar; an over-budget question fails with its advice and 重新发送', async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-stop', PASSWORD);
  await openChat(page, account.email);
  const stopped = page.waitForResponse((r) => /\/runs\/[^/]+\/stop$/.test(new URL(r.url()).pathname));
  await ask(page, QUESTION);
  await page.getByRole('button', { name: '停止生成' }).click();
  expect((await stopped).ok()).toBe(true);
  await expect(page.getByRole('button', { name: '停止生成' })).toBeHidden();
  await expect(conversationLog(page).getByRole('button', { name: '重新发送' })).toHaveCount(0);

  await ask(page, OVER_BUDGET);
  const failure = conversationLog(page).getByText(TOO_LONG_TEXT, { exact: true });
  await expect(failure).toBeVisible();
  await expect(conversationLog(page).getByRole('button', { name: '重新发送' })).toBeEnabled();
});

test('a case conversation cites the case material, and adopting its answer twice says it was already adopted', async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-case', PASSWORD);
  const matter = await account.createMatter('张三诉李四民间借贷纠纷', 'civil', 'plaintiff');
  await textMaterial(request, account, matter.id, '借条.txt', '借款人李四向出借人张三借款人民币十万元，约定二〇二五年六月三十日前归还，到期未还。');
  const conversation = await request.post(`${aiPath(account)}/conversations`, {
    headers: account.headers,
    data: { title: '李四借款', matterId: matter.id },
  });
  expect(conversation.ok(), await conversation.text()).toBe(true);

  await openChat(page, account.email);
  await page.getByRole('listitem').filter({ hasText: '李四借款' }).click();
  await expect(page.getByRole('heading', { name: '李四借款' })).toBeVisible();
  await ask(page, '李四借款十万元到期未还，张三怎么主张');
  const answer = finishedAnswer(page);
  await expect(answer).toHaveCount(1);
  await expect(answer.getByRole('button', { name: /^引用材料 \d+：借条/ }).first()).toBeVisible();

  await answer.getByRole('button', { name: '采纳到概览' }).click();
  await expect(toast(page, '已采纳到案情概览')).toBeVisible();
  await answer.getByRole('button', { name: '采纳到概览' }).click();
  await expect(toast(page, '这条回答已经采纳过了')).toBeVisible();
});

test("问本案 AI: \"@\" puts a case material into 重点参考, the question carries it, and 历史会话 switches conversations", async ({ page, request }) => {
  const account = await freshAccount(request, 'chat-bench', PASSWORD);
  const title = '张三诉李四民间借贷纠纷';
  const matter = await account.createMatter(title, 'civil', 'plaintiff');
  await textMaterial(request, account, matter.id, '借条.txt', '借款人李四向出借人张三借款人民币十万元，约定二〇二五年六月三十日前归还，到期未还。');
  const earlier = await request.post(`${aiPath(account)}/conversations`, { headers: account.headers, data: { title: '先前的咨询', matterId: matter.id } });
  expect(earlier.ok(), await earlier.text()).toBe(true);

  await openCaseTab(page, account.email, PASSWORD, title, 'overview');
  await page.getByRole('button', { name: '问本案 AI' }).click();
  await expect(page.getByRole('heading', { name: `问「${title}」` })).toBeVisible();
  const field = page.getByRole('textbox', { name: '输入问题' });
  await field.fill('李四借款十万元到期未还，张三怎么主张 @');
  const panel = page.getByRole('dialog', { name: '引用案卷材料' });
  await expect(panel.getByRole('button', { name: /借条/ })).toBeEnabled();
  await screenshotsAtBothSizes(page, 'case-chat-materials');
  await panel.getByRole('button', { name: /借条/ }).click();
  await expect(panel).toHaveCount(0);
  await expect(field).toHaveValue('李四借款十万元到期未还，张三怎么主张 ');
  await expect(field).toBeFocused();
  const bar = page.getByLabel('重点参考', { exact: true });
  await expect(bar).toContainText('1/10');
  await expect(bar.getByRole('button', { name: /^移除 借条/ })).toBeVisible();

  const sent = page.waitForRequest((r) => r.method() === 'POST' && /\/conversations\/[^/]+\/messages$/.test(new URL(r.url()).pathname));
  await field.press('Enter');
  expect(((await sent).postDataJSON() as { fileIds?: string[] }).fileIds).toHaveLength(1);
  const answer = finishedAnswer(page);
  await expect(answer).toHaveCount(1);
  await expect(answer.getByRole('button', { name: /^引用材料 \d+：借条/ }).first()).toBeVisible();
  await expect(bar).toContainText('1/10');
  await screenshotsAtBothSizes(page, 'case-chat');

  const history = page.getByRole('button', { name: '历史会话' });
  await history.click();
  const menu = page.getByRole('menu', { name: '历史会话' });
  await expect(menu.getByRole('menuitemradio')).toHaveText(['李四借款十万元到期未还，张三怎么主张', '先前的咨询']);
  await menu.getByRole('menuitemradio', { name: '先前的咨询' }).click();
  await expect(page.getByRole('heading', { name: '先前的咨询' })).toBeVisible();
  await expect(page.getByText('有什么可以帮你？')).toBeVisible();

  await history.click();
  await menu.getByRole('menuitemradio', { name: '李四借款十万元到期未还，张三怎么主张' }).click();
  await expect(finishedAnswer(page)).toHaveCount(1);
  await history.click();
  await menu.getByRole('menuitem', { name: '新建对话' }).click();
  await expect(page.getByRole('heading', { name: `问「${title}」` })).toBeVisible();
});
