import {
  expect,
  freshAccount,
  mailedInvitation,
  openSettingsSection,
  screenshotsAtBothSizes,
  signInThroughPage,
  signOutThroughMenu,
  signedIn,
  test,
  type Page,
} from './support';

const PASSWORD = 'settings-pass-1';

const settings = (page: Page) => page.getByRole('main', { name: '设置' });
const row = (page: Page, title: string) => settings(page).locator('[data-setting-row]').filter({ has: page.getByText(title, { exact: true }) });

async function signIn(page: Page, email: string): Promise<void> {
  await page.goto('/');
  await signInThroughPage(page, email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
}

test('a search finds items by title and description; 关于 shows the version and the browser has no updater', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-search', PASSWORD);
  await signIn(page, me.email);
  await openSettingsSection(page, '外观');
  await page.getByRole('searchbox', { name: '搜索设置' }).fill('邮箱');
  await expect(settings(page).getByRole('heading', { level: 1 })).toHaveText('搜索「邮箱」');
  await expect(settings(page).getByRole('heading', { level: 2 })).toHaveText(['账号']);
  await expect(settings(page).locator('[data-setting-row]')).toHaveCount(2);
  await expect(row(page, '登录邮箱')).toContainText(me.email);
  await expect(row(page, '修改密码')).toBeVisible();
  await page.getByRole('searchbox', { name: '搜索设置' }).fill('没有这种设置');
  await expect(settings(page).getByText('没有匹配的设置项')).toBeVisible();

  await page.getByRole('navigation', { name: '设置分组' }).getByRole('button', { name: '关于' }).click();
  await expect(row(page, '维墨 · 桌面端')).toContainText('v0.1.2');
  await expect(row(page, '软件更新')).toContainText('当前 v0.1.2，启动时会自动检查');
  await row(page, '软件更新').getByRole('button', { name: '检查更新' }).click();
  await expect(row(page, '软件更新')).toContainText('浏览器调试模式没有更新能力');
  await page.keyboard.press('Escape');
  await expect(settings(page)).toBeHidden();
});

test('writing preferences: a tone saved over another device shows its value; a memory item twice, one deleted', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-writing', PASSWORD);
  await signIn(page, me.email);
  await openSettingsSection(page, '写作偏好');
  await expect(settings(page).getByRole('radio', { name: '平实' })).toHaveAttribute('aria-checked', 'true');

  // Another device saves first.
  const loaded = await (await request.get(`${me.tenant}/preferences`, { headers: me.headers })).json();
  const other = await request.put(`${me.tenant}/preferences`, {
    headers: me.headers,
    data: { version: loaded.version, writingStyle: { tone: 'restrained' } },
  });
  expect(other.ok()).toBe(true);
  await settings(page).getByRole('radio', { name: '有力' }).click();
  await expect(page.getByText('偏好已在别处修改，已刷新为最新，请重试').first()).toBeVisible();
  await expect(settings(page).getByRole('radio', { name: '克制' })).toHaveAttribute('aria-checked', 'true');

  const input = settings(page).getByRole('textbox', { name: '新增记忆条目' });
  for (let i = 0; i < 2; i += 1) {
    await input.fill('引用法条时附条文原文');
    await settings(page).getByRole('button', { name: '添加' }).click();
    await expect(input).toHaveValue('');
  }
  const items = settings(page).getByRole('list', { name: '记忆条目' }).getByRole('listitem');
  await expect(items).toHaveCount(2);
  await items.first().getByRole('button', { name: '删除记忆' }).click();
  await expect(items).toHaveCount(1);
  const saved = await (await request.get(`${me.tenant}/preferences`, { headers: me.headers })).json();
  expect(saved.notes).toEqual(['引用法条时附条文原文']);
  expect(saved.writingStyle.tone).toBe('restrained');
});

test('feedback sent from settings is listed as 已提交', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-feedback', PASSWORD);
  await signIn(page, me.email);
  await openSettingsSection(page, '反馈');
  await expect(settings(page).getByText('还没有提交过反馈')).toBeVisible();
  await settings(page).getByRole('button', { name: '写反馈…' }).click();
  const dialog = page.getByRole('dialog', { name: '反馈' });
  await expect(dialog.getByText('；会附上当前页面「settings」便于定位')).toBeVisible();
  await dialog.getByRole('button', { name: '提交' }).click();
  await expect(dialog.getByText('请写下你遇到的问题或建议')).toBeVisible();
  await dialog.getByPlaceholder('发生了什么、你期望的结果是什么…').fill('导出 PDF 时页眉缺了律所名');
  await expect(dialog.getByText('15/2000')).toBeVisible();
  await dialog.getByRole('button', { name: '提交' }).click();
  await expect(dialog).toBeHidden();
  const mine = settings(page).getByRole('list', { name: '我的反馈' }).getByRole('listitem');
  await expect(mine).toHaveCount(1);
  await expect(mine).toContainText('功能建议');
  await expect(mine).toContainText('导出 PDF 时页眉缺了律所名');
  await expect(mine).toContainText('已提交');
});

test('a team: invitation rule, an accepted colleague, the remove confirmation, and what a member sees', async ({ page, request }) => {
  const owner = await freshAccount(request, 'settings-owner', PASSWORD);
  const colleague = await freshAccount(request, 'settings-colleague', PASSWORD);
  const teamName = `团队-${Date.now().toString(36)}`;
  const created = await request.post('/api/iam/tenants', { headers: owner.headers, data: { name: teamName } });
  expect(created.ok()).toBe(true);

  // With nothing remembered a sign-in lands in the team.
  await signIn(page, owner.email);
  await openSettingsSection(page, '团队');
  await expect(settings(page).getByRole('textbox', { name: '团队名称', exact: true })).toHaveValue(teamName);
  const email = settings(page).getByRole('textbox', { name: '同事邮箱' });
  const send = settings(page).getByRole('button', { name: '发送邀请' });
  await email.fill('a@b');
  await expect(send).toBeDisabled();
  await email.fill(colleague.email);
  await send.click();
  await expect(page.getByText(`邀请已发到 ${colleague.email}`).first()).toBeVisible();
  await expect(settings(page).getByRole('list', { name: '待接受的邀请' })).toContainText(colleague.email);

  const token = await mailedInvitation(colleague.email);
  const accepted = await request.post('/api/iam/users/me/memberships', { headers: colleague.headers, data: { token } });
  expect(accepted.ok(), await accepted.text()).toBe(true);

  await page.reload();
  await expect(signedIn(page)).toBeVisible();
  await openSettingsSection(page, '团队');
  const members = settings(page).getByRole('list', { name: '成员' });
  await expect(members.getByRole('listitem')).toHaveCount(2);
  await expect(settings(page).getByText('成员 · 2')).toBeVisible();
  const ownRow = members.getByRole('listitem').filter({ hasText: owner.email });
  await expect(ownRow.getByText('我', { exact: true })).toBeVisible();
  await expect(ownRow.getByRole('button', { name: '移除' })).toHaveCount(0);
  await expect(settings(page).getByRole('combobox', { name: `${colleague.email} 的角色` })).toBeVisible();
  await members.getByRole('listitem').filter({ hasText: colleague.email }).getByRole('button', { name: '移除' }).click();
  const confirm = page.getByRole('alertdialog', { name: `移除「${colleague.email}」？` });
  await expect(confirm.getByText('移除后对方立即失去本团队案件、材料与文书的访问；需要时可重新邀请。')).toBeVisible();
  await expect(confirm.getByRole('button', { name: '移除' })).toBeFocused();
  await confirm.getByRole('button', { name: '取消' }).click();
  await expect(confirm).toBeHidden();
  await expect(members.getByRole('listitem')).toHaveCount(2);

  await page.keyboard.press('Escape');
  await signOutThroughMenu(page);
  await signInThroughPage(page, colleague.email, PASSWORD);
  await expect(signedIn(page)).toBeVisible();
  await openSettingsSection(page, '团队');
  await expect(settings(page).getByText(teamName, { exact: true })).toBeVisible();
  await expect(settings(page).getByText('只有所有者和管理员能邀请同事、修改角色')).toBeVisible();
  await expect(settings(page).getByRole('textbox', { name: '同事邮箱' })).toHaveCount(0);
  await expect(settings(page).getByRole('list', { name: '待接受的邀请' })).toHaveCount(0);
  await expect(settings(page).getByRole('combobox')).toHaveCount(0);
  await expect(settings(page).getByRole('button', { name: '移除' })).toHaveCount(0);
  await expect(members.getByRole('listitem').filter({ hasText: owner.email })).toContainText('所有者');
});

test('a personal space offers 新建团队 and no invitations', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-personal', PASSWORD);
  await signIn(page, me.email);
  await openSettingsSection(page, '团队');
  await expect(settings(page).getByText('新建团队', { exact: true })).toBeVisible();
  await expect(settings(page).getByRole('textbox', { name: '团队名称', exact: true })).toHaveCount(0);
  await expect(settings(page).getByRole('textbox', { name: '同事邮箱' })).toHaveCount(0);
  const create = settings(page).getByRole('button', { name: '创建' });
  await expect(create).toBeDisabled();
  const name = `新所-${Date.now().toString(36)}`;
  await settings(page).getByRole('textbox', { name: '新团队名称' }).fill(name);
  await create.click();
  await expect(page.getByText(`已创建团队「${name}」，可在「账号 › 所在律所」切换过去`).first()).toBeVisible();
  const tenants = await (await request.get('/api/iam/users/me/tenants', { headers: me.headers })).json();
  expect(tenants.map((t: { name: string }) => t.name)).toContain(name);
});

test('a case deleted elsewhere comes back from 回收站 and into the case list', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-bin', PASSWORD);
  const matter = await me.createMatter('回收站里的买卖合同纠纷', 'civil', 'plaintiff');
  const deleted = await request.delete(`${me.tenant}/matters/${matter.id}`, { headers: me.headers });
  expect(deleted.ok()).toBe(true);

  await signIn(page, me.email);
  await openSettingsSection(page, '回收站');
  const entries = settings(page).getByRole('list', { name: '已删除' }).getByRole('listitem');
  await expect(entries).toHaveCount(1);
  await expect(entries).toContainText('案件');
  await settings(page).getByRole('radio', { name: '材料' }).click();
  await expect(settings(page).getByText('回收站是空的')).toBeVisible();
  await settings(page).getByRole('radio', { name: '全部' }).click();
  await entries.getByRole('button', { name: '恢复' }).click();
  await expect(page.getByText(`已恢复案件「${matter.title}」`).first()).toBeVisible();
  await expect(settings(page).getByText('回收站是空的')).toBeVisible();

  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+3');
  await expect(page.getByRole('table', { name: /案件列表$/ }).getByText(matter.title)).toBeVisible();
});

test('a firm template: blank patch stores {}, [1,2] is refused; activate, retire, delete, restore from the bin', async ({ page, request }) => {
  const me = await freshAccount(request, 'settings-templates', PASSWORD);
  const stored = async () => {
    const answer = await request.get(`${me.tenant}/tenant-document-templates?current=1&pageSize=100`, { headers: me.headers });
    expect(answer.ok()).toBe(true);
    return ((await answer.json()) as { records: { name: string; status: string; patch: unknown }[] }).records;
  };
  await signIn(page, me.email);
  await openSettingsSection(page, '文书模板');
  await expect(settings(page).getByText('还没有派生模板；起草时用的是平台模板')).toBeVisible();

  await settings(page).getByRole('button', { name: '新建…' }).click();
  const dialog = page.getByRole('dialog', { name: '派生本所模板' });
  await expect(dialog.getByRole('combobox', { name: '基模板' })).not.toHaveText('');
  const name = `本所起诉状-${Date.now().toString(36)}`;
  await dialog.getByRole('textbox', { name: /模板名称/ }).fill(name);
  const patch = dialog.getByRole('textbox', { name: /patch/ });
  await patch.fill('[1,2]');
  await dialog.getByRole('button', { name: '创建' }).click();
  await expect(dialog.getByText('patch 必须是 JSON 对象')).toBeVisible();
  expect(await stored()).toEqual([]);
  await patch.fill('');
  await dialog.getByRole('button', { name: '创建' }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByText('模板已创建（草稿）').first()).toBeVisible();
  expect(await stored()).toEqual([expect.objectContaining({ name, status: 'draft', patch: {} })]);

  const list = settings(page).getByRole('list', { name: '本所模板' });
  const entry = list.getByRole('listitem').filter({ hasText: name });
  await expect(entry).toContainText('草稿');
  const act = async (action: string, report: string, badge: string) => {
    await entry.getByRole('button', { name: '模板操作' }).click();
    await page.getByRole('menuitem', { name: action }).click();
    await expect(page.getByText(report).first()).toBeVisible();
    await expect(entry).toContainText(badge);
  };
  await act('启用', `「${name}」已启用`, '启用中');
  const library = await request.get(`${me.tenant}/document-templates?current=1&pageSize=100`, { headers: me.headers });
  const offered = ((await library.json()) as { records: { source: string; name: string | null }[] }).records;
  expect(offered.filter((t) => t.source === 'tenant').map((t) => t.name)).toEqual([name]);
  await act('退役', `「${name}」已退役`, '已退役');

  await entry.getByRole('button', { name: '模板操作' }).click();
  await page.getByRole('menuitem', { name: '删除' }).click();
  await expect(page.getByText(`「${name}」已删除，可在回收站找回`).first()).toBeVisible();
  await expect(settings(page).getByText('还没有派生模板；起草时用的是平台模板')).toBeVisible();

  await page.getByRole('navigation', { name: '设置分组' }).getByRole('button', { name: '回收站', exact: true }).click();
  const bin = settings(page).getByRole('list', { name: '已删除' }).getByRole('listitem');
  await expect(bin).toHaveCount(1);
  await expect(bin).toContainText('文书模板');
  await expect(bin).toContainText(name);
  await bin.getByRole('button', { name: '恢复' }).click();
  await expect(page.getByText(`已恢复文书模板「${name}」`).first()).toBeVisible();
  await expect(settings(page).getByText('回收站是空的')).toBeVisible();

  await page.getByRole('navigation', { name: '设置分组' }).getByRole('button', { name: '文书模板', exact: true }).click();
  await expect(entry).toContainText('已退役');
  expect(await stored()).toEqual([expect.objectContaining({ name, status: 'retired', patch: {} })]);
});

test('screenshots of every section, light and dark', async ({ page, request }) => {
  // Forty screenshots take longer than one flow's limit on a loaded machine.
  test.setTimeout(300_000);
  const me = await freshAccount(request, 'settings-shots', PASSWORD);
  await request.post(`${me.tenant}/feedback`, { headers: me.headers, data: { category: 'bug', text: '示例反馈', pageRef: 'settings' } });
  const firmTemplate = { baseTemplateId: 'civil-complaint', name: '本所民事起诉状', patch: {} };
  expect((await request.post(`${me.tenant}/tenant-document-templates`, { headers: me.headers, data: firmTemplate })).ok()).toBe(true);
  await signIn(page, me.email);
  for (const theme of ['light', 'dark'] as const) {
    await page.evaluate((value) => localStorage.setItem('vemo.ui.theme', value), theme);
    await page.reload();
    await expect(signedIn(page)).toBeVisible();
    for (const section of ['外观', '账号', '通知', '写作偏好', '团队', '导出样式', '文书模板', '回收站', '反馈', '关于']) {
      await openSettingsSection(page, section);
      await expect(settings(page).getByText('正在加载…')).toHaveCount(0);
      await screenshotsAtBothSizes(page, `settings-${section}-${theme}`);
      await page.keyboard.press('Escape');
      await expect(settings(page)).toBeHidden();
    }
  }
});
