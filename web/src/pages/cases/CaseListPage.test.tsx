import { beforeEach, describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { EMPTY_SNAPSHOT, createCaseSnapshotStore, type CaseItem, type CaseListSnapshot } from '../../features/cases/caseListSnapshot';
import { createSessionServices, type SessionServices } from '../../features/session/sessionServices';
import { createFrameController } from '../../frame/frameController';
import { send } from '../../frame/signals';
import { deferred } from '../../testing/fakeShell';
import { installFakeCloud, ok, type FakeAnswer } from '../../testing/cloud/fakeCloud';
import { renderInApp } from '../../testing/render';
import { caseItem } from '../../testing/caseFakes';
import { addDays, formatDay } from '../../shared/dates';
import { CaseListPage } from './CaseListPage';

const bridge = vi.hoisted(() => ({ deleted: [] as string[], log: [] as string[] }));
vi.mock('../../platform/caseBridge', () => ({
  deleteLocalCase: async (id: string) => {
    bridge.log.push(`delete_local_case ${id}`);
    bridge.deleted.push(id);
  },
}));

const dueIn = (days: number) => formatDay(addDays(new Date(), days));

const item = (id: string, name: string, fields: Partial<CaseItem> = {}): CaseItem =>
  caseItem({ id, matterId: id, name, ...fields });

const SNAPSHOT: CaseListSnapshot = {
  ...EMPTY_SNAPSHOT,
  cases: [
    item('m-1', '甲公司诉乙借款合同纠纷', { localId: 'l-1', sourcePath: '/案件/甲', fileCount: 3 }),
    item('m-2', '丙某涉嫌诈骗案', { role: 'defendant', roleLabel: '被告代理' }),
    item('m-3', '丁某劳动争议', { status: 'closed' }),
  ],
  nextByMatter: { 'm-1': { id: 't-1', matterId: 'm-1', status: 'pending', title: '提交证据', dueAt: dueIn(-2) } },
  details: {
    'm-1': { matter: { id: 'm-1', caseNo: '（2026）京0105民初12号', court: '北京市朝阳区人民法院' }, proceedings: [] },
    'm-2': null,
    'm-3': { matter: { id: 'm-3' }, proceedings: [] },
  },
};

let services: SessionServices;
beforeEach(() => {
  bridge.deleted.length = 0;
  bridge.log.length = 0;
  services = createSessionServices();
  services.session.commit({ token: 'tok', tenantId: 't-1', email: 'zhang@example.cn' });
});

async function showPage(snapshot: CaseListSnapshot = SNAPSHOT, { failWith }: { failWith?: string } = {}) {
  const load = vi.fn(async () => {
    if (failWith) throw new Error(failWith);
    return snapshot;
  });
  const frame = createFrameController({ snapshot: createCaseSnapshotStore(load, (error) => (error as Error).message), warn: vi.fn(), info: vi.fn() });
  await act(() => frame.snapshot.reload());
  load.mockClear();
  renderInApp(<CaseListPage title="案件" frame={frame} />, { session: services });
  return { frame, load };
}

const table = () => screen.getByRole('table');
const rowOf = (name: string) => within(table()).getByText(name).closest('tr') as HTMLElement;
const shownNames = () =>
  within(table())
    .queryAllByRole('row')
    .slice(1)
    .map((row) => (row as HTMLTableRowElement).cells[1]?.querySelector('span:not([aria-hidden])')?.textContent ?? row.textContent);

describe('the list', () => {
  test('shows the rows with their columns, and segments with counts over all rows', async () => {
    await showPage();
    expect(screen.getByRole('heading', { name: '全部案件' })).toBeTruthy();
    expect(screen.getByText('3 件')).toBeTruthy();
    expect(screen.getByRole('table', { name: '全部案件列表' })).toBeTruthy();
    // Fluent repeats a tab's content in a hidden copy that reserves its bold width; the first copy is the one shown.
    expect(screen.getAllByRole('tab').map((tab) => tab.querySelector('.fui-Tab__content')?.textContent)).toEqual(['全部3', '待我处理1', '临期1', '进行中2', '已结案1']);

    const first = within(rowOf('甲公司诉乙借款合同纠纷'));
    expect(first.getByText('（2026）京0105民初12号 · 北京市朝阳区人民法院')).toBeTruthy();
    expect(first.getByText('已逾期 2 天').getAttribute('data-tone')).toBe('danger');
    expect(first.getByText('3 份')).toBeTruthy();
    expect(first.getByText('3月5日 更新')).toBeTruthy();
    expect(within(rowOf('丙某涉嫌诈骗案')).getByText('未关联')).toBeTruthy();
    expect(within(rowOf('丁某劳动争议')).getByText('案号待分配')).toBeTruthy();
    expect(within(rowOf('丁某劳动争议')).getByText('已结案')).toBeTruthy();
    expect(within(rowOf('丁某劳动争议')).getByText('暂无待办')).toBeTruthy();
  });

  test('a failed detail offers a retry that reloads the snapshot', async () => {
    const { load } = await showPage();
    const row = within(rowOf('丙某涉嫌诈骗案'));
    expect(row.getByText('案号加载失败')).toBeTruthy();
    await act(async () => fireEvent.click(row.getByRole('button', { name: '重试加载「丙某涉嫌诈骗案」的案号' })));
    expect(load).toHaveBeenCalledTimes(1);
  });

  test('segment, role and search narrow the rows; the header follows', async () => {
    await showPage();
    fireEvent.click(screen.getByRole('tab', { name: /临期/ }));
    expect(screen.getByRole('heading', { name: '临期' })).toBeTruthy();
    expect(screen.getByRole('table', { name: '临期案件列表' })).toBeTruthy();
    expect(shownNames()).toEqual(['甲公司诉乙借款合同纠纷']);
    fireEvent.click(screen.getByRole('tab', { name: /全部/ }));
    fireEvent.change(screen.getByRole('searchbox', { name: '搜索案件' }), { target: { value: ' 朝阳区 ' } });
    expect(shownNames()).toEqual(['甲公司诉乙借款合同纠纷']);
    expect(screen.getByText('1 件')).toBeTruthy();
    fireEvent.change(screen.getByRole('searchbox', { name: '搜索案件' }), { target: { value: '没有这个' } });
    expect(screen.getByText('没有匹配的案件，换个筛选或关键词试试。')).toBeTruthy();
    expect(screen.getByText('0 件')).toBeTruthy();
  });

  test.each([
    ['while the first load runs', true, '正在加载案件…'],
    ['after loading an empty tenant', false, '还没有案件。新建一个，或从文件夹导入。'],
  ])('with no rows %s', async (_name, loading, text) => {
    const { frame } = await showPage(EMPTY_SNAPSHOT);
    if (loading) act(() => frame.snapshot.state.set((s) => ({ ...s, loading: true })));
    expect(screen.getByText(text)).toBeTruthy();
    expect((screen.getByRole('button', { name: '刷新' }) as HTMLButtonElement).disabled).toBe(loading);
  });

  test('a load error shows with a retry; unbound registrations raise the warning bar', async () => {
    const registration = { id: 'l-9', name: '旧登记', role: '原告代理', stage: '', sourcePath: '/旧', fileCount: 1, latestModified: null, createdAt: 1, cloudCaseId: null, syncStatus: 'pending' };
    const { frame, load } = await showPage({ ...SNAPSHOT, pendingLocals: [registration, { ...registration, id: 'l-8' }] });
    expect(screen.getByText('有 2 个旧版本登记的本机文件夹还没有云端案件，列表里不显示它们。')).toBeTruthy();
    expect(shownNames()).not.toContain('旧登记');
    load.mockRejectedValueOnce(new Error('案件列表加载失败，请重试'));
    await act(() => frame.snapshot.reload());
    expect(screen.getByText('案件列表加载失败，请重试')).toBeTruthy();
    // The previous snapshot stays.
    expect(shownNames()).toHaveLength(3);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '重试' })));
    expect(load).toHaveBeenCalledTimes(2);
    expect(screen.queryByText('案件列表加载失败，请重试')).toBeNull();
  });

  test('"去处理" opens the sync dialog, which closes by itself when its last registration is handled', async () => {
    const registration = { id: 'l-9', name: '旧登记', role: '待确认', stage: '', sourcePath: '/旧', fileCount: 1, latestModified: null, createdAt: 1, cloudCaseId: null, syncStatus: 'pending' };
    const { load } = await showPage({ ...SNAPSHOT, pendingLocals: [registration] });
    load.mockResolvedValue(SNAPSHOT);
    fireEvent.click(screen.getByRole('button', { name: '去处理' }));
    const dialog = await screen.findByRole('dialog', { name: '还没有云端案件的本机登记' });
    expect(within(dialog).getByText('/旧')).toBeTruthy();
    await act(async () => fireEvent.click(within(dialog).getByRole('button', { name: '移除登记' })));
    expect(bridge.deleted).toEqual(['l-9']);
    expect(load).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.queryByText(/旧版本登记的本机文件夹/)).toBeNull();
  });

  test('the frame segment signal selects its segment once', async () => {
    const { frame } = await showPage();
    act(() => frame.state.set((s) => ({ ...s, signals: { ...s.signals, segment: send(s.signals.segment, '已结案') } })));
    expect(screen.getByRole('heading', { name: '已结案' })).toBeTruthy();
    expect(frame.state.get().signals.segment.n).toBe(0);
  });
});

describe('opening and selecting', () => {
  test('a click or Enter on the row opens the case; the selection box only selects', async () => {
    const { frame } = await showPage();
    const row = rowOf('丙某涉嫌诈骗案');
    fireEvent.click(within(row).getByRole('checkbox', { name: '选择此案件' }));
    fireEvent.keyDown(within(row).getByRole('checkbox', { name: '选择此案件' }), { key: 'Enter' });
    expect(frame.navigation.get().openCase).toBeNull();
    expect(screen.getByRole('toolbar', { name: '批量操作' }).textContent).toContain('已选 1 个案件');

    fireEvent.keyDown(row, { key: 'Enter' });
    expect(frame.navigation.get().openCase?.item.id).toBe('m-2');
    act(() => frame.closeCase());
    fireEvent.click(within(rowOf('丁某劳动争议')).getByText('丁某劳动争议'));
    expect(frame.navigation.get().openCase?.item.id).toBe('m-3');
  });

  test.each([
    ['the name', '甲公司诉乙借款合同纠纷'],
    ['the next task', '提交证据'],
  ])('pointing at %s shows its whole text in a tooltip that goes when the pointer leaves', async (_cell, text) => {
    await showPage();
    const cell = within(rowOf('甲公司诉乙借款合同纠纷')).getByText(text);
    expect(cell.getAttribute('title')).toBeNull();
    fireEvent.pointerEnter(cell);
    expect((await screen.findByRole('tooltip')).textContent).toBe(text);
    fireEvent.pointerLeave(cell);
    await waitFor(() => expect(screen.queryByRole('tooltip')).toBeNull());
  });

  test('select all takes the shown rows and shows mixed when some are chosen; 取消 clears', async () => {
    await showPage();
    const all = screen.getByRole('checkbox', { name: '全选' }) as HTMLInputElement;
    fireEvent.click(within(rowOf('丁某劳动争议')).getByRole('checkbox'));
    expect(all.indeterminate || all.getAttribute('aria-checked') === 'mixed').toBe(true);
    fireEvent.click(all);
    expect(screen.getByText('已选 3 个案件')).toBeTruthy();
    fireEvent.click(within(screen.getByRole('toolbar', { name: '批量操作' })).getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('toolbar', { name: '批量操作' })).toBeNull();
  });
});

describe('bulk delete', () => {
  async function chooseAndConfirm(names: string[]) {
    for (const name of names) fireEvent.click(within(rowOf(name)).getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: '删除所选' }));
    return screen.findByRole('alertdialog');
  }

  test('deletes in the cloud first, then the registrations; the dialog holds while busy', async () => {
    const answer = deferred<FakeAnswer>();
    const cloud = installFakeCloud({
      'POST /api/main/tenants/t-1/matters/batch-delete': () => {
        bridge.log.push('batch-delete');
        return answer.promise;
      },
    });
    const { load } = await showPage();
    const dialog = await chooseAndConfirm(['甲公司诉乙借款合同纠纷', '丙某涉嫌诈骗案']);
    expect(within(dialog).getByText('删除选中的 2 个案件？')).toBeTruthy();
    expect(within(dialog).getByText('连同任务、事件、提醒与案情草稿一起移入回收站；关联的本机文件夹只解除对应关系，源文件夹不受影响。')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '删除' }));
    await waitFor(() => expect(within(dialog).getByRole('button', { name: '删除中…' })).toBeTruthy());
    fireEvent.keyDown(dialog, { key: 'Escape' });
    fireEvent.click(within(dialog).getByRole('button', { name: '取消' }));
    expect(screen.getByRole('alertdialog')).toBeTruthy();

    await act(async () => answer.resolve(ok()));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(cloud.requests.find((r) => r.path.endsWith('batch-delete'))?.body).toEqual({ ids: ['m-1', 'm-2'] });
    expect(bridge.log).toEqual(['batch-delete', 'delete_local_case l-1']);
    expect(await screen.findByText('已删除 2 个案件', { selector: '.fui-ToastTitle' })).toBeTruthy();
    expect(screen.queryByRole('toolbar', { name: '批量操作' })).toBeNull();
    expect(load).toHaveBeenCalledTimes(1);
  });

  test('one case: its own title and toast', async () => {
    installFakeCloud({ 'POST /api/main/tenants/t-1/matters/batch-delete': () => ok() });
    await showPage();
    const dialog = await chooseAndConfirm(['甲公司诉乙借款合同纠纷']);
    expect(within(dialog).getByText('删除「甲公司诉乙借款合同纠纷」？')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '删除' }));
    expect(await screen.findByText('已删除案件', { selector: '.fui-ToastTitle' })).toBeTruthy();
    expect(bridge.deleted).toEqual(['l-1']);
  });

  test('a failed cloud delete shows its text in the dialog and removes no registration', async () => {
    installFakeCloud({ 'POST /api/main/tenants/t-1/matters/batch-delete': () => ({ status: 404, body: { code: 'NOT_FOUND', message: '案件不存在或已删除' } }) });
    const { load } = await showPage();
    const dialog = await chooseAndConfirm(['甲公司诉乙借款合同纠纷']);
    fireEvent.click(within(dialog).getByRole('button', { name: '删除' }));
    expect(await within(dialog).findByText('案件不存在或已删除')).toBeTruthy();
    expect(bridge.deleted).toEqual([]);
    expect(load).not.toHaveBeenCalled();
    fireEvent.click(within(dialog).getByRole('button', { name: '取消' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
  });
});
