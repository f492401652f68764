import type { APIRequestContext, Request } from '@playwright/test';
import {
  expect,
  freshAccount,
  openSettingsSection,
  fitsBothSizes,
  screenshotsInBothSchemes,
  signInThroughPage,
  signedIn,
  test,
  WINDOW_SIZES,
  type Page,
} from './support';

// Workspaces against the stand-in: a consultation from the dialog and into a new case, a
// diligence checklist seeded once and matched against an uploaded picture, and the generic tabs (the case's
// record and task dialogs) with rename, records, tasks and delete into the recycle bin.

const PASSWORD = 'workspaces-1';
// Recognition of an uploaded picture runs on the stand-in's machine, shared with builds.
const RECOGNITION_LIMIT_MS = 120_000;

type Account = Awaited<ReturnType<typeof freshAccount>>;

const toast = (page: Page, text: string | RegExp) => page.locator('.fui-ToastTitle').getByText(text);
const main = (page: Page) => page.locator('.app-column');

async function openWorkspaces(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.keyboard.press('Control+4');
  await expect(page.getByRole('heading', { level: 1, name: '工作区' })).toBeVisible();
}

async function createWorkspace(page: Page, kind: '接谈' | '尽调' | '通用', title: string): Promise<void> {
  await main(page).getByRole('button', { name: '新建工作区' }).first().click();
  const dialog = page.getByRole('dialog', { name: '新建工作区' });
  await dialog.getByRole('radio', { name: new RegExp(`^${kind}`) }).check();
  await dialog.getByPlaceholder('来访人 · 事由').fill(title);
  await dialog.getByRole('button', { name: '创建' }).click();
  await expect(toast(page, `已创建${kind}工作区`)).toBeVisible();
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
}

type Box = { x: number; y: number; width: number; height: number };
const boxesApart = (a: Box, b: Box) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;

async function workspaceRecords(request: APIRequestContext, account: Account, workspaceId: string) {
  const answer = await request.get(`${account.tenant}/workspaces/${workspaceId}/records`, {
    headers: account.headers,
    params: { current: 1, pageSize: 100 },
  });
  expect(answer.ok(), await answer.text()).toBe(true);
  return ((await answer.json()) as { records: Array<{ kind: string; amount?: number; description: string }> }).records;
}

async function workspaceIdOf(request: APIRequestContext, account: Account, title: string): Promise<string> {
  const answer = await request.get(`${account.tenant}/workspaces`, { headers: account.headers, params: { current: 1, pageSize: 100 } });
  const found = ((await answer.json()) as { records: Array<{ id: string; title: string }> }).records.find((w) => w.title === title);
  expect(found, `workspace ${title}`).toBeTruthy();
  return found!.id;
}

/** The words drawn on a white canvas in the page itself (Noto CJK from the system), as PNG bytes. */
async function renderedPng(page: Page, line: string): Promise<Buffer> {
  const base64 = await page.evaluate(async (text: string) => {
    const font = '600 48px "Noto Sans CJK SC", "Noto Serif CJK SC", sans-serif';
    await document.fonts.load(font, text);
    const canvas = document.createElement('canvas');
    canvas.width = 700;
    canvas.height = 200;
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.fillStyle = '#000000';
    context.font = font;
    context.fillText(text, 60, 120);
    const blob = await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('no PNG'))), 'image/png'));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    return btoa(binary);
  }, line);
  return Buffer.from(base64, 'base64');
}

test('a consultation from the dialog with a Ctrl+Enter turn and its hints, then attached to a new case and read-only', async ({ page, request }) => {
  const account = await freshAccount(request, 'ws-consult', PASSWORD);
  await openWorkspaces(page, account.email);
  await expect(main(page).getByText('还没有工作区', { exact: true })).toBeVisible();
  await screenshotsInBothSchemes(page, 'workspaces-overview-empty');

  const title = '张三 · 民间借贷来访';
  await main(page).getByRole('button', { name: '新建工作区' }).first().click();
  const dialog = page.getByRole('dialog', { name: '新建工作区' });
  await expect(dialog.getByRole('radio', { name: /^接谈/ })).toBeChecked();
  await dialog.getByRole('button', { name: '创建' }).click();
  await expect(dialog.getByText('请填写工作区标题，例如：张三 · 房屋租赁纠纷来访')).toBeVisible();
  await dialog.getByPlaceholder('来访人 · 事由').fill(title);
  await dialog.getByRole('button', { name: '创建' }).click();
  await expect(toast(page, '已创建接谈工作区')).toBeVisible();
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();

  const finish = page.getByRole('button', { name: '结束接谈并生成纪要' });
  await expect(finish).toBeDisabled();
  const turn = page.getByRole('textbox', { name: '本轮内容' });
  await turn.fill('三年前借给朋友五万元，没有借条，只有微信转账记录，现在他不还钱。');
  await turn.press('Control+Enter');
  await expect(turn).toHaveValue('');
  await expect(page.getByText('正在分析最新一轮…')).toBeVisible();
  await expect(page.getByText('必问事实', { exact: true })).toBeVisible();
  await expect(page.getByText('正在分析最新一轮…')).toHaveCount(0);
  await screenshotsInBothSchemes(page, 'workspaces-consultation');
  await fitsBothSizes(page);

  await expect(finish).toBeEnabled();

  // No cloud case yet: the dialog can only make a new one.
  await page.getByRole('button', { name: '归入案件…' }).click();
  const attach = page.getByRole('dialog', { name: '归入案件' });
  await expect(attach.getByRole('radio', { name: '已有案件' })).toBeDisabled();
  await expect(attach.getByRole('radio', { name: '新建案件' })).toBeChecked();
  await expect(attach.getByRole('textbox', { name: '案件标题' })).toHaveValue(title);
  await attach.getByRole('button', { name: '归入案件' }).click();
  await expect(toast(page, `已归入「${title}」：当事人 0、材料 0、文书 0、任务 0`)).toBeVisible();
  await expect(page.getByRole('heading', { level: 1, name: title })).toBeVisible();
  await expect(page.locator('#case-tab-overview')).toBeVisible();

  await page.keyboard.press('Control+4');
  await page.getByRole('radio', { name: '全部', exact: true }).click();
  await page.getByRole('list', { name: '工作区列表' }).getByRole('button', { name: new RegExp(title) }).click();
  await expect(page.getByText('已归入案件，内容只读；后续在案件里继续。')).toBeVisible();
  await expect(page.getByText('三年前借给朋友五万元', { exact: false })).toBeVisible();
  await expect(page.getByRole('textbox', { name: '本轮内容' })).toHaveCount(0);
  await expect(page.getByRole('button', { name: '归入案件…' })).toHaveCount(0);
  for (const tab of ['文书', '当事人', '材料', '便签', '记录', '任务']) {
    await page.getByRole('tab', { name: tab }).click();
    const panel = main(page).getByRole('tabpanel', { name: tab });
    await expect(panel).toBeVisible();
    await expect(panel.getByRole('form')).toHaveCount(0);
    await expect(panel.getByRole('button', { name: /^(添加|上传材料|起草文书|新增当事人|新增记录|新建任务|删除|更多操作)$/ })).toHaveCount(0);
  }
  await page.getByRole('button', { name: '打开案件' }).click();
  await expect(page.locator('#case-tab-overview')).toBeVisible();
});

test('a diligence workspace seeds its checklist once and matches an uploaded licence', async ({ page, request }) => {
  test.setTimeout(RECOGNITION_LIMIT_MS + 90_000);
  const account = await freshAccount(request, 'ws-diligence', PASSWORD);
  const seeds: Request[] = [];
  page.on('request', (sent) => {
    if (sent.method() === 'POST' && sent.url().endsWith('/diligence/init')) seeds.push(sent);
  });
  await openWorkspaces(page, account.email);
  await createWorkspace(page, '尽调', '星河科技股权收购尽调');
  const checklist = page.getByRole('list', { name: '尽调清单' });
  await expect(checklist.getByRole('listitem', { name: '营业执照' })).toBeVisible();
  await screenshotsInBothSchemes(page, 'workspaces-diligence');
  await fitsBothSizes(page);

  await page.getByRole('tab', { name: '材料' }).click();
  const png = await renderedPng(page, '营业执照');
  await page.locator('input[type="file"][aria-label="选择要上传的材料"]').setInputFiles({ name: '营业执照.png', mimeType: 'image/png', buffer: png });
  const row = page.getByRole('list', { name: '材料列表' }).getByRole('listitem').first();
  await expect(row).toContainText('营业执照');
  await expect(row.getByText('已解析', { exact: true })).toBeVisible({ timeout: RECOGNITION_LIMIT_MS });

  // Back on the checklist: loaded again, not seeded again.
  await page.getByRole('tab', { name: '尽调' }).click();
  await page.getByRole('button', { name: '按材料自动匹配' }).click();
  await expect(toast(page, /^匹配完成：[1-9]\d* 项有对应材料$/)).toBeVisible();
  const licence = checklist.getByRole('listitem', { name: '营业执照' });
  await expect(licence.getByText('已核对', { exact: true })).toBeVisible();
  await expect(licence.getByText(/已匹配 1 份材料 · 置信度 90%/)).toBeVisible();
  expect(seeds).toHaveLength(1);

  await page.getByRole('button', { name: '全部工作区' }).click();
  await expect(main(page).getByRole('region', { name: '尽调' }).getByRole('button', { name: /星河科技股权收购尽调/ })).toBeVisible();
  await screenshotsInBothSchemes(page, 'workspaces-overview');
});

test('a general workspace: rename, a fee, a task without date, delete into the recycle bin', async ({ page, request }) => {
  const account = await freshAccount(request, 'ws-general', PASSWORD);
  const patches: Request[] = [];
  page.on('request', (sent) => {
    if (sent.method() === 'PATCH' && /\/workspaces\/[^/]+$/.test(new URL(sent.url()).pathname)) patches.push(sent);
  });
  await openWorkspaces(page, account.email);
  const title = '王五 · 房屋租赁咨询';
  await createWorkspace(page, '通用', title);
  const workspaceId = await workspaceIdOf(request, account, title);

  await page.getByRole('button', { name: '更多操作' }).click();
  await page.getByRole('menuitem', { name: '重命名…' }).click();
  const rename = page.getByRole('dialog', { name: '重命名工作区' });
  await expect(rename.getByRole('button', { name: '保存' })).toBeDisabled();
  await rename.getByRole('button', { name: '取消' }).click();
  await expect(rename).toHaveCount(0);
  expect(patches).toHaveLength(0);

  await page.getByRole('tab', { name: '记录' }).click();
  await expect(main(page).getByRole('tabpanel', { name: '记录' })).toBeVisible();
  await main(page).getByRole('button', { name: '新增记录' }).click();
  const recordDialog = page.getByRole('dialog', { name: '新增记录' });
  await recordDialog.getByRole('combobox', { name: '记录类型' }).click();
  await page.getByRole('option', { name: '收费' }).click();
  await recordDialog.getByRole('spinbutton', { name: '金额（元）' }).fill('500');
  await recordDialog.getByRole('textbox', { name: '说明' }).fill('咨询费');
  // The date picker and the amount do not overlap at either window size.
  for (const size of WINDOW_SIZES) {
    await page.setViewportSize(size);
    const date = await recordDialog.getByRole('combobox', { name: '发生日期' }).boundingBox();
    const amount = await recordDialog.getByRole('spinbutton', { name: '金额（元）' }).boundingBox();
    expect(date && amount && boxesApart(date, amount), `at ${size.width}×${size.height}`).toBe(true);
  }
  await page.setViewportSize(WINDOW_SIZES[0]);
  await recordDialog.getByRole('button', { name: '保存' }).click();
  await expect(recordDialog).toHaveCount(0);
  const records = page.getByRole('list', { name: '工作记录列表' });
  await expect(records.getByRole('listitem')).toHaveCount(1);
  await expect(records.getByText(/· ¥ 500\.00$/)).toBeVisible();
  expect(await workspaceRecords(request, account, workspaceId)).toEqual([expect.objectContaining({ kind: 'fee', amount: 500, description: '咨询费' })]);

  await page.getByRole('tab', { name: '任务' }).click();
  await main(page).getByRole('button', { name: '新建任务' }).click();
  const taskDialog = page.getByRole('dialog', { name: '新建任务' });
  await taskDialog.getByRole('textbox', { name: '标题' }).fill('调取租赁合同原件');
  await taskDialog.getByRole('button', { name: '保存' }).click();
  await expect(taskDialog).toHaveCount(0);
  const tasks = main(page).getByRole('region', { name: '任务 · 1' });
  await expect(tasks.getByText('调取租赁合同原件', { exact: true })).toBeVisible();
  await expect(tasks.getByText(/^日期待定/)).toBeVisible();
  await expect(tasks.getByText('手动 · 清单', { exact: true })).toBeVisible();

  await page.getByRole('button', { name: '更多操作' }).click();
  await page.getByRole('menuitem', { name: '删除…' }).click();
  const confirm = page.getByRole('alertdialog', { name: `删除「${title}」？` });
  await expect(confirm.getByText('工作区连同当事人、材料、便签、记录与任务一并进回收站，可在设置 › 回收站找回。')).toBeVisible();
  await confirm.getByRole('button', { name: '删除' }).click();
  await expect(toast(page, '工作区已删除，可在设置 › 回收站找回')).toBeVisible();
  await expect(page.getByRole('heading', { level: 1, name: '工作区' })).toBeVisible();
  await expect(main(page).getByText('还没有工作区', { exact: true })).toBeVisible();

  await openSettingsSection(page, '回收站');
  await expect(page.getByRole('main', { name: '设置' }).getByText(title, { exact: true })).toBeVisible();
});

test('起草文书 without a case starts the document in a new general workspace, opened on 文书', async ({ page, request }) => {
  const account = await freshAccount(request, 'ws-new-doc', PASSWORD);
  await page.goto('/');
  await signInThroughPage(page, account.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await page.getByRole('region', { name: '常用功能' }).getByRole('button', { name: '起草文书' }).click();
  const dialog = page.getByRole('dialog', { name: '新建文书' });
  await dialog.getByRole('button', { name: /^民事起诉状/ }).click();
  await expect(toast(page, '已开始起草，未归案的文书先放在工作区，随时可归入案件')).toBeVisible();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('tab', { name: '文书', selected: true })).toBeVisible();
  const list = page.getByRole('list', { name: '工作区列表' });
  await expect(list.getByRole('button')).toHaveCount(1);
  await expect(list.getByRole('button')).toContainText('通用 · 进行中');
  const [workspace] = ((await (await request.get(`${account.tenant}/workspaces`, { headers: account.headers })).json()) as {
    records: Array<{ id: string; kind: string; title: string }>;
  }).records;
  expect(workspace.kind).toBe('general');
  const documents = await request.get(`${account.tenant}/documents`, {
    headers: account.headers,
    params: { containerType: 'workspace', containerId: workspace.id, current: 1, pageSize: 10 },
  });
  expect(((await documents.json()) as { records: Array<{ form: string }> }).records).toEqual([expect.objectContaining({ form: 'complaint' })]);
  await expect(page.getByRole('heading', { level: 1, name: workspace.title })).toBeVisible();
});
