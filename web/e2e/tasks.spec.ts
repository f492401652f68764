import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, freshAccount, openCaseTab, overflowing, test, type Page } from './support';

// The case's 任务日程 tab against the stand-in: a manual task and a preservation deadline five days out, which
// the ledger lists with its renewal actions and the case list flags, at the window's two reference sizes.

const artifacts = join(dirname(fileURLToPath(import.meta.url)), 'artifacts');
const PASSWORD = 'tasks-tab-1';
const TITLE = '青禾物业服务有限公司诉李某物业服务合同纠纷';

const shot = (page: Page, name: string) => page.screenshot({ path: join(artifacts, name) });

function inDays(n: number): Date {
  const day = new Date();
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + n);
}

/** Picks the day in the calendar of the date field named `label`, turning to the next month when needed. */
async function pickDay(page: Page, label: string, day: Date): Promise<void> {
  await page.getByRole('combobox', { name: label }).click();
  const calendar = page.getByRole('dialog', { name: 'Calendar' });
  if (day.getMonth() !== new Date().getMonth()) await calendar.getByRole('button', { name: /^下个月/ }).click();
  await calendar.getByRole('button', { name: `${day.getDate()}, ${day.getMonth() + 1}月, ${day.getFullYear()}`, exact: true }).click();
}

for (const size of [
  { width: 1440, height: 920 },
  { width: 960, height: 680 },
]) {
  test(`the tasks tab at ${size.width}×${size.height}: a manual task and a preservation deadline 5 days out`, async ({ page, request }) => {
    mkdirSync(artifacts, { recursive: true });
    await page.setViewportSize(size);
    const account = await freshAccount(request, 'tasks-tab', PASSWORD);
    await account.createMatter(TITLE, 'civil', 'plaintiff');
    await openCaseTab(page, account.email, PASSWORD, TITLE, 'tasks');

    await expect(page.getByText('当前没有期限事项，在时间线记录事件后自动推导，也可手动新建。')).toBeVisible();
    await page.getByRole('button', { name: '新建任务' }).click();
    const taskDialog = page.getByRole('dialog', { name: '新建任务' });
    await taskDialog.getByPlaceholder('如：向法院提交补充证据').fill('复印卷宗');
    await taskDialog.getByRole('button', { name: '保存' }).click();
    await expect(taskDialog).toHaveCount(0);
    const todo = page.getByRole('region', { name: '待办清单 · 1' });
    await expect(todo.locator('.ledger-row')).toContainText('复印卷宗');

    await page.getByRole('button', { name: '新增保全期限' }).click();
    const preservation = page.getByRole('dialog', { name: '新增保全期限' });
    await expect(preservation.getByRole('button', { name: '启用强提醒' })).toBeDisabled();
    await pickDay(page, '届满日', inDays(5));
    await preservation.getByLabel('来源文书 / 备注').fill('(2026)粤01民初123号保全裁定');
    await preservation.getByRole('checkbox', { name: '我已对照原始文书确认上述届满日和措施' }).check();
    await shot(page, `tasks-preservation-dialog-${size.width}.png`);
    await preservation.getByRole('button', { name: '启用强提醒' }).click();
    await expect(preservation).toHaveCount(0);

    const ledger = page.getByRole('region', { name: '期限台账 · 1' });
    const row = ledger.locator('.ledger-row');
    await expect(row).toContainText('【保全】冻结');
    await expect(row).toContainText('还剩 5 天');
    await expect(row.getByRole('button', { name: '确认已续行' })).toBeVisible();
    expect(await overflowing(page)).toEqual([]);
    await shot(page, `tasks-tab-${size.width}.png`);

    await page.getByRole('button', { name: '返回案件' }).click();
    await expect(page.getByRole('table', { name: /案件列表$/ }).getByText('保全 D-5')).toBeVisible();
  });
}

test('a manual task settled, restored, edited with its note cleared, and deleted', async ({ page, request }) => {
  const account = await freshAccount(request, 'tasks-edit', PASSWORD);
  const matter = await account.createMatter(TITLE, 'civil', 'plaintiff');
  const created = await request.post(`${account.tenant}/matters/${matter.id}/tasks`, {
    headers: account.headers,
    data: { kind: 'checklist', title: '复印卷宗', note: '找书记员', remindDaysBefore: [1] },
  });
  expect(created.ok(), await created.text()).toBe(true);
  await openCaseTab(page, account.email, PASSWORD, TITLE, 'tasks');

  const todo = page.getByRole('region', { name: '待办清单 · 1' });
  await todo.getByRole('button', { name: '办理 复印卷宗' }).click();
  const settled = page.getByRole('region', { name: '已处理 · 1' });
  await expect(settled.locator('.ledger-row')).toContainText('已办理');
  await expect(page.getByRole('region', { name: '待办清单 · 0' })).toContainText('没有其他待办任务。');
  await settled.getByRole('button', { name: '恢复 复印卷宗' }).click();
  await expect(page.getByRole('region', { name: '待办清单 · 1' }).locator('.ledger-row')).toContainText('待办理');

  await page.getByRole('button', { name: '编辑 复印卷宗' }).click();
  const dialog = page.getByRole('dialog', { name: '编辑任务' });
  await expect(dialog.getByPlaceholder('可留空')).toHaveValue('找书记员');
  await dialog.getByPlaceholder('如：向法院提交补充证据').fill('复印全部卷宗');
  await dialog.getByPlaceholder('可留空').fill('');
  await dialog.getByRole('button', { name: '保存' }).click();
  await expect(dialog).toHaveCount(0);
  await expect(page.getByRole('region', { name: '待办清单 · 1' })).toContainText('复印全部卷宗');
  const listed = await request.get(`${account.tenant}/matters/${matter.id}/tasks?current=1&pageSize=100`, { headers: account.headers });
  const [task] = ((await listed.json()) as { records: Array<{ title: string; note?: string | null }> }).records;
  expect([task.title, task.note ?? null]).toEqual(['复印全部卷宗', null]);

  await page.getByRole('button', { name: '删除 复印全部卷宗' }).click();
  await expect(page.getByRole('region', { name: '待办清单 · 0' })).toContainText('没有其他待办任务。');
});
