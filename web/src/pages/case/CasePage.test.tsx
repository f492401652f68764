import { beforeEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { EMPTY_SNAPSHOT, createCaseSnapshotStore, type CaseItem, type CaseListSnapshot } from '../../features/cases/caseListSnapshot';
import { createSessionServices, type SessionServices } from '../../features/session/sessionServices';
import { createFrameController } from '../../frame/frameController';
import type { CaseTab } from '../../frame/navigation';
import { caseItem, civilPlaintiff } from '../../testing/caseFakes';
import { installFakeCloud, ok, type FakeRoute } from '../../testing/cloud/fakeCloud';
import { deferred } from '../../testing/fakeShell';
import { renderInApp } from '../../testing/render';
import { CasePage } from './CasePage';

const bridge = vi.hoisted(() => ({ log: [] as string[] }));
vi.mock('../../platform/caseBridge', () => ({
  listCaseFiles: async (path: string) => {
    bridge.log.push(`list_case_files ${path}`);
    return [];
  },
  linkCaseFolder: async () => null,
  deleteLocalCase: async (id: string) => void bridge.log.push(`delete_local_case ${id}`),
  openCasePath: async (path: string) => void bridge.log.push(`open_case_path ${path}`),
  readCaseFile: async (path: string) => {
    bridge.log.push(`read_case_file ${path}`);
    return new Blob([]);
  },
  saveCaseFile: async (dir: string | null, name: string) => {
    bridge.log.push(`save_case_file ${dir} ${name}`);
    return `${dir}/${name}`;
  },
}));

const M = '/api/main/tenants/t-1/matters/m-1';
const MATTER = {
  id: 'm-1',
  title: '甲公司诉乙公司买卖合同纠纷',
  caseType: 'civil',
  role: 'plaintiff',
  status: 'active',
  caseNo: '(2026)京0105民初889号',
  court: '北京市朝阳区人民法院',
  ourParty: '甲公司',
};

function routes(overrides: Record<string, FakeRoute> = {}): Record<string, FakeRoute> {
  return {
    [`GET ${M}`]: () => ok({ matter: MATTER, proceedings: [{ sequence: 1, stage: 'trial' }] }),
    [`GET ${M}/plan`]: () => ok({ applicable: true, reason: null }),
    [`GET ${M}/tasks`]: () =>
      ok({ records: [{ id: 't-1', status: 'pending', title: '提交证据', dueAt: null }, { id: 't-2', status: 'done' }], total: 2 }),
    [`GET ${M}/reminders`]: () => ok({ records: [{ id: 'r-1', status: 'pending' }, { id: 'r-2', status: 'sent' }], total: 2 }),
    [`GET ${M}/events`]: () => ok({ records: [{ id: 'e-1' }, { id: 'e-2' }], total: 2 }),
    'GET /api/main/tenants/t-1/matters': () => ok({ records: [], total: 0 }),
    'GET /api/main/tenants/t-1/tasks': () => ok({ records: [], total: 0 }),
    ...overrides,
  };
}

let services: SessionServices;
beforeEach(() => {
  bridge.log.length = 0;
  services = createSessionServices();
  services.session.commit({ token: 'tok', tenantId: 't-1', email: 'zhang@example.cn' });
});

async function showCase(item: CaseItem = caseItem(), open: { tab?: CaseTab; draftId?: string } = {}, snapshot: Partial<CaseListSnapshot> = {}) {
  const tracks = { 'civil:plaintiff': civilPlaintiff, 'civil:defendant': null };
  const frame = createFrameController({
    snapshot: createCaseSnapshotStore(async () => ({ ...EMPTY_SNAPSHOT, tracks, ...snapshot }), String),
    warn: vi.fn(),
    info: vi.fn(),
  });
  await act(() => frame.snapshot.reload());
  frame.openCaseRow(item, open.tab, open.draftId);
  renderInApp(<CasePage title={item.name} frame={frame} />, { session: services });
  return frame;
}

const tabNames = () => screen.getAllByRole('tab').map((tab) => tab.querySelector('.fui-Tab__content')?.textContent);

describe('the case page', () => {
  test('header, tabs with counts and the progress panel of a loaded civil case', async () => {
    installFakeCloud(routes());
    await showCase();
    expect(await screen.findByText('(2026)京0105民初889号 · 北京市朝阳区人民法院')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1, name: '甲公司诉乙公司买卖合同纠纷' })).toBeTruthy();
    expect(screen.getByText('原告代理')).toBeTruthy();
    expect(screen.getAllByText('一审审理').length).toBeGreaterThan(0);
    expect(screen.queryByRole('button', { name: '打开源文件夹' })).toBeNull();
    expect(tabNames()).toEqual(['总览', '材料0', '任务日程1', '当事人', '时间线2', '案情建档', '文书', '记录', '执行']);
    expect(screen.getAllByRole('tab').map((tab) => tab.id)).toContain('case-tab-timeline');
    expect(screen.getByRole('tab', { selected: true }).id).toBe('case-tab-overview');
    expect(screen.getByRole('tabpanel').getAttribute('aria-labelledby')).toBe('case-tab-overview');

    const progress = within(screen.getByRole('region', { name: '办理进程' }));
    expect(progress.getByRole('heading', { name: '办理进程 · 民事一审（原告）' })).toBeTruthy();
    expect(progress.getAllByRole('listitem').map((li) => li.getAttribute('data-state'))).toEqual(['done', 'current', 'todo']);
    expect(progress.getByText('1 条待发 · 共 2 条')).toBeTruthy();
    expect(progress.getByText('阶段由记录的案件事件自动推导，不能手动切换；期限与提醒随事件生成。')).toBeTruthy();
  });

  test('a case whose track is not modelled: "未建模" and the plan\'s reason', async () => {
    installFakeCloud(routes({ [`GET ${M}/plan`]: () => ok({ applicable: false, reason: '民事案件被告方的程序线尚未建模' }) }));
    await showCase(caseItem({ role: 'defendant', roleLabel: '被告代理', status: 'closed' }));
    const progress = within(screen.getByRole('region', { name: '办理进程' }));
    expect(await progress.findByText('民事案件被告方的程序线尚未建模')).toBeTruthy();
    expect(progress.getByRole('heading', { name: '办理进程' })).toBeTruthy();
    expect(screen.getByText('未建模')).toBeTruthy();
    expect(screen.getByText('已结案')).toBeTruthy();
  });

  test('a failed load: "云端不可用" in the header, the failure with a retry on the overview', async () => {
    let fail = true;
    installFakeCloud(routes({ [`GET ${M}/reminders`]: () => (fail ? { status: 503, body: { message: '服务暂不可用' } } : ok({ records: [], total: 0 })) }));
    await showCase();
    expect(await screen.findByText('云端不可用')).toBeTruthy();
    expect(screen.getByText('案件详情加载失败')).toBeTruthy();
    expect(screen.getByText('服务暂不可用')).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: '重试' }));
    expect(await screen.findByText('(2026)京0105民初889号 · 北京市朝阳区人民法院')).toBeTruthy();
  });

  test('a task row\'s 解释 opens the deadline explanation over the page', async () => {
    const task = { id: 't-9', matterId: 'm-1', kind: 'deadline', origin: 'manual', title: '提交证据', dueAt: null, status: 'pending' };
    installFakeCloud(routes({ [`GET ${M}/tasks`]: () => ok({ records: [task], total: 1 }) }));
    await showCase(caseItem(), { tab: 'tasks' });
    fireEvent.click(await screen.findByRole('button', { name: '解释' }));
    const dialog = await screen.findByRole('dialog', { name: /期限解释/, hidden: true });
    expect(within(dialog).getByText('这是手动添加的任务，没有规则推导过程')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '关闭', hidden: true }));
    await waitFor(() => expect(screen.queryByRole('dialog', { hidden: true })).toBeNull());
  });

  test('问本案 AI: a quick action of kind ask fills the case chat; a group action goes back to its tab', async () => {
    installFakeCloud(routes({ 'GET /api/ai/tenants/t-1/conversations': () => ok({ records: [], total: 0 }) }));
    await showCase();
    fireEvent.click(await screen.findByRole('button', { name: '问本案 AI' }));
    // Narrow windows leave the function area out of the layout; the test's window is one.
    await screen.findByRole('heading', { name: '功能区', hidden: true });
    const area = within(document.querySelector<HTMLElement>('aside[aria-label="功能区"]')!);
    expect(area.getAllByRole('button', { hidden: true }).filter((b) => b.classList.contains('qa-chip'))).toHaveLength(11);

    fireEvent.click(area.getByRole('button', { name: '法律依据', hidden: true }));
    const field = await screen.findByRole('textbox', { name: '输入问题' });
    await waitFor(() => expect((field as HTMLTextAreaElement).value).toMatch(/^请列出本案涉及的法律依据/));
    expect(document.activeElement).toBe(field);
    fireEvent.click(area.getByRole('button', { name: '备庭包', hidden: true }));
    await waitFor(() => expect((field as HTMLTextAreaElement).value.split('\n')).toHaveLength(8));

    fireEvent.click(area.getByRole('button', { name: '期限梳理', hidden: true }));
    await waitFor(() => expect(screen.getByRole('tab', { selected: true }).id).toBe('case-tab-tasks'));
  });

  test('问本案 AI asks anew: a conversation opened from 历史会话 is left for a new one on the next entry', async () => {
    const C = '/api/ai/tenants/t-1/conversations/c-1';
    const old = { id: 'c-1', title: '上次的问题', matterId: 'm-1', status: 'active', updatedAt: '2026-03-01T08:00:00Z' };
    installFakeCloud(
      routes({
        'GET /api/ai/tenants/t-1/conversations': () => ok({ records: [old], total: 1 }),
        [`GET ${C}`]: () => ok({ conversation: old, currentRun: null, contextVersion: 2 }),
        [`GET ${C}/messages`]: () => ok({ records: [{ id: 'u-1', role: 'user', text: '借条能证明交付吗', ordinal: 1 }], total: 1 }),
      }),
    );
    await showCase();
    fireEvent.click(await screen.findByRole('button', { name: '问本案 AI' }));
    fireEvent.click(await screen.findByRole('button', { name: '历史会话' }));
    fireEvent.click(await screen.findByRole('menuitemradio', { name: '上次的问题' }));
    expect(await screen.findByText('借条能证明交付吗')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: '返回办理' }));
    fireEvent.click(await screen.findByRole('button', { name: '问本案 AI' }));
    expect(await screen.findByText('有什么可以帮你？')).toBeTruthy();
    expect(screen.queryByText('借条能证明交付吗')).toBeNull();
  });

  test.each<[string, { tab?: CaseTab; draftId?: string }, string]>([
    ['a given tab', { tab: 'timeline' }, 'case-tab-timeline'],
    ['a draft id', { tab: 'timeline', draftId: 'd-1' }, 'case-tab-intake'],
  ])('opens on %s', async (_name, open, id) => {
    installFakeCloud(routes());
    await showCase(caseItem(), open);
    expect(screen.getByRole('tab', { selected: true }).id).toBe(id);
  });

  test('a linked case lists its folder and opens it; back closes the case', async () => {
    installFakeCloud(routes());
    const frame = await showCase(caseItem({ localId: 'l-1', sourcePath: '/案件/甲', fileCount: 2 }));
    await waitFor(() => expect(bridge.log).toContain('list_case_files /案件/甲'));
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '打开源文件夹' })));
    expect(bridge.log).toContain('open_case_path /案件/甲');
    fireEvent.click(screen.getByRole('button', { name: '返回案件' }));
    expect(frame.navigation.get()).toEqual({ view: 'cases', openCase: null });
  });
});

// Under happy-dom, tabster marks a dialog opened from the menu aria-hidden once the menu hands focus back to
// its trigger; Chromium keeps focus in the dialog (the browser test finds it by role). Inside dialogs these
// tests therefore query hidden elements too.
const dialogNamed = async (name: string, role: 'dialog' | 'alertdialog' = 'dialog') => within(await screen.findByRole(role, { name, hidden: true }));
const hidden = { hidden: true } as const;

async function openMenuItem(name: string) {
  fireEvent.click(screen.getByRole('button', { name: '更多操作' }));
  return screen.findByRole('menuitem', { name });
}

describe('the case menu', () => {
  test('edit is disabled until the matter is loaded; a case without folder offers linking', async () => {
    const matter = deferred<{ status: number; body: unknown }>();
    installFakeCloud(routes({ [`GET ${M}`]: () => matter.promise }));
    await showCase();
    expect((await openMenuItem('编辑案件信息')).getAttribute('aria-disabled')).toBe('true');
    expect(screen.getByRole('menuitem', { name: '关联本机文件夹' })).toBeTruthy();
    expect(screen.queryByRole('menuitem', { name: '取消关联文件夹' })).toBeNull();
    await act(async () => matter.resolve(ok({ matter: MATTER, proceedings: [] }) as { status: number; body: unknown }));
    await waitFor(() => expect(screen.getByRole('menuitem', { name: '编辑案件信息' }).getAttribute('aria-disabled')).not.toBe('true'));
  });

  test('the edit dialog sends only what changed, warns on a role without model, and saves', async () => {
    const saved = deferred<{ status: number; body: unknown }>();
    const cloud = installFakeCloud(routes({ [`PATCH ${M}`]: () => saved.promise }));
    await showCase();
    await screen.findByText('(2026)京0105民初889号 · 北京市朝阳区人民法院');
    fireEvent.click(await openMenuItem('编辑案件信息'));
    const dialog = await dialogNamed('编辑案件信息');
    expect((dialog.getByRole('button', { name: '保存', ...hidden }) as HTMLButtonElement).disabled).toBe(true);
    expect((dialog.getByLabelText('我方当事人') as HTMLInputElement).value).toBe('甲公司');

    fireEvent.click(dialog.getByRole('radio', { name: '被告', ...hidden }));
    expect(dialog.getByText('这条程序线尚未建模，期限暂不自动生成')).toBeTruthy();
    fireEvent.change(dialog.getByLabelText('我方当事人'), { target: { value: '  ' } });
    fireEvent.change(dialog.getByLabelText('受理法院'), { target: { value: ' 北京市朝阳区人民法院 ' } });
    fireEvent.click(dialog.getByRole('button', { name: '保存', ...hidden }));
    expect(await dialog.findByRole('button', { name: '保存中…', ...hidden })).toBeTruthy();
    const patch = cloud.requests.find((r) => r.method === 'PATCH');
    expect(patch?.body).toEqual({ role: 'defendant', ourParty: null });

    await act(async () => saved.resolve(ok({ matter: { ...MATTER, title: '甲公司诉乙公司纠纷', role: 'defendant' } }) as { status: number; body: unknown }));
    await waitFor(() => expect(screen.queryByRole('dialog', hidden)).toBeNull());
    expect(await screen.findByText('案件信息已保存')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1, name: '甲公司诉乙公司纠纷' })).toBeTruthy();
    expect(screen.getByText('被告代理')).toBeTruthy();
  });

  test('a failed save shows inside the dialog, not on the page, and the dialog stays', async () => {
    installFakeCloud(routes({ [`PATCH ${M}`]: () => ({ status: 400, body: { message: '案号格式不对' } }) }));
    await showCase();
    await screen.findByText('(2026)京0105民初889号 · 北京市朝阳区人民法院');
    fireEvent.click(await openMenuItem('编辑案件信息'));
    const dialog = await dialogNamed('编辑案件信息');
    fireEvent.change(dialog.getByLabelText('案号'), { target: { value: '错的' } });
    fireEvent.click(dialog.getByRole('button', { name: '保存', ...hidden }));
    expect(await dialog.findByText('案号格式不对')).toBeTruthy();
    expect(screen.getAllByText('案号格式不对')).toHaveLength(1);
    fireEvent.click(dialog.getByRole('button', { name: '取消', ...hidden }));
    await waitFor(() => expect(screen.queryByRole('dialog', hidden)).toBeNull());
    // Closed, the page's own bar shows the error again, and closes.
    fireEvent.click(screen.getByRole('button', { name: '关闭错误提示' }));
    expect(screen.queryByText('案号格式不对')).toBeNull();
  });

  test('delete with a folder: its text; the matter and its registration go, and the page goes back to the list', async () => {
    const cloud = installFakeCloud(routes({ [`DELETE ${M}`]: () => ({ status: 204 }) }));
    const frame = await showCase(caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }));
    fireEvent.click(await openMenuItem('删除案件'));
    const dialog = await dialogNamed('删除「甲公司诉乙公司买卖合同纠纷」？', 'alertdialog');
    expect(dialog.getByText('案件连同任务、事件、提醒与案情草稿一起移入回收站；本机文件夹的关联一并解除，源文件夹不受影响。')).toBeTruthy();
    fireEvent.click(dialog.getByRole('button', { name: '删除', ...hidden }));
    await waitFor(() => expect(frame.navigation.get().openCase).toBeNull());
    expect(cloud.calls()).toContain(`DELETE ${M}`);
    expect(bridge.log).toContain('delete_local_case l-1');
  });

  test('unlink: its confirmation, then the folder is gone from the header', async () => {
    installFakeCloud(routes());
    await showCase(caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }));
    fireEvent.click(await openMenuItem('取消关联文件夹'));
    const dialog = await dialogNamed('取消关联「甲公司诉乙公司买卖合同纠纷」的文件夹？');
    expect(dialog.getByText('只解除本机文件夹与这个案件的对应关系，不删除文件夹里的任何文件；已上传的材料仍在云端。')).toBeTruthy();
    fireEvent.click(dialog.getByRole('button', { name: '取消关联', ...hidden }));
    await waitFor(() => expect(screen.queryByRole('dialog', hidden)).toBeNull());
    expect(bridge.log).toContain('delete_local_case l-1');
    expect(screen.queryByRole('button', { name: '打开源文件夹' })).toBeNull();
    expect(await screen.findByText('已取消关联文件夹，源文件夹未改动')).toBeTruthy();
  });
});
