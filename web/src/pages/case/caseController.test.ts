import { ApiError, type ApiRecord } from '@vemo/norvane-api';
import { describe, expect, test, vi } from 'vitest';
import { caseFile, caseItem, fakeCaseDeps, matterAnswer } from '../../testing/caseFakes';
import { deferred } from '../../testing/fakeShell';
import { createCaseController } from './caseController';

function opened(fields: Parameters<typeof fakeCaseDeps>[0] = {}) {
  const setup = fakeCaseDeps(fields);
  const controller = createCaseController(setup.deps);
  controller.open();
  return { ...setup, controller };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the cloud bundle', () => {
  test('loads the five lists in parallel, every page of them, and then the cause', async () => {
    const setup = fakeCaseDeps({ main: undefined });
    const matter = deferred<ApiRecord>();
    setup.main.getMatter.mockReturnValueOnce(matter.promise);
    setup.main.listEvents.mockImplementation(async (_id, query) => {
      const current = (query as { current: number }).current;
      return { records: [{ id: `e-${current}` }], total: 150 };
    });
    const controller = createCaseController(setup.deps);
    controller.open();
    await settle();
    // The other four went out while the matter is still on its way; the cause waits for the matter.
    for (const call of [setup.main.getPlan, setup.main.listMatterTasks, setup.main.listReminders, setup.main.listEvents]) {
      expect(call).toHaveBeenCalled();
    }
    expect(setup.main.caseCause).not.toHaveBeenCalled();
    matter.resolve(matterAnswer({ causeCode: 'C-9' }));
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    const { bundle } = controller.state.get();
    expect(bundle?.events.map((e) => e.id)).toEqual(['e-1', 'e-2']);
    expect(bundle?.cause?.name).toBe('买卖合同纠纷');
    expect(setup.main.caseCause).toHaveBeenCalledWith('civil', 'C-9');
  });

  test.each([
    ['civil', true],
    ['criminal', true],
    ['administrative', true],
    ['arbitration', false],
    ['execution', false],
  ])('a %s matter with a cause code asks for its cause: %s', async (caseType, asked) => {
    const { main } = fakeCaseDeps();
    main.getMatter.mockResolvedValue(matterAnswer({ caseType, causeCode: 'C-1' }));
    const { controller } = opened({ main });
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    expect(main.caseCause).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(controller.state.get().bundle?.cause === null).toBe(!asked);
    expect(controller.state.get().cloudError).toBeNull();
  });

  test('a failed cause leaves it out and the bundle still loads', async () => {
    const { main } = fakeCaseDeps();
    main.getMatter.mockResolvedValue(matterAnswer({ causeCode: 'C-1' }));
    main.caseCause.mockRejectedValue(new ApiError({ message: '案由不存在', status: 404, code: 'NOT_FOUND' }));
    const { controller } = opened({ main });
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    expect(controller.state.get().bundle?.cause).toBeNull();
  });

  test('a slow first load answering after a newer one is dropped', async () => {
    const { main } = fakeCaseDeps();
    const slow = deferred<ApiRecord>();
    main.getMatter
      .mockReturnValueOnce(slow.promise)
      .mockResolvedValueOnce(matterAnswer({ title: '新的标题' }));
    const { controller } = opened({ main });
    await controller.reload();
    expect(controller.state.get().bundle?.detail.matter.title).toBe('新的标题');
    slow.resolve(matterAnswer({ title: '旧的标题' }));
    await settle();
    expect(controller.state.get().bundle?.detail.matter.title).toBe('新的标题');
  });

  test('a slow failure after a newer success does not turn the page to an error', async () => {
    const { main } = fakeCaseDeps();
    const slow = deferred<ApiRecord>();
    main.getMatter.mockReturnValueOnce(slow.promise);
    const { controller } = opened({ main });
    await controller.reload();
    slow.reject(new ApiError({ message: '服务暂不可用', status: 503, code: 'UNAVAILABLE' }));
    await settle();
    expect(controller.state.get()).toMatchObject({ cloudState: 'ready', cloudError: null });
  });

  test('a reload keeps "ready" while it runs; a failure sets the mapped text and "error"', async () => {
    const { controller, main } = opened();
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    const next = deferred<ApiRecord>();
    main.getMatter.mockReturnValueOnce(next.promise);
    const reloading = controller.reload();
    expect(controller.state.get().cloudState).toBe('ready');
    next.reject(new Error('boom'));
    await reloading;
    expect(controller.state.get()).toMatchObject({ cloudState: 'error', cloudError: '案件详情加载失败' });
  });

  test('answers that arrive after dispose change nothing', async () => {
    const { main } = fakeCaseDeps();
    const slow = deferred<ApiRecord>();
    main.getMatter.mockReturnValueOnce(slow.promise);
    const { controller } = opened({ main });
    controller.dispose();
    slow.resolve(matterAnswer());
    await settle();
    expect(controller.state.get()).toMatchObject({ cloudState: 'loading', bundle: null });
  });
});

describe('the disk list', () => {
  test('no folder: an empty list and no bridge call', async () => {
    const { controller, bridge } = opened();
    await settle();
    expect(controller.state.get().diskFiles).toEqual([]);
    expect(bridge.listCaseFiles).not.toHaveBeenCalled();
    expect(await controller.openFile('a.pdf')).toBe(true);
    expect(bridge.openCasePath).not.toHaveBeenCalled();
  });

  test('the latest request wins: an older folder answering last is dropped', async () => {
    const { bridge } = fakeCaseDeps();
    const older = deferred<ReturnType<typeof caseFile>[]>();
    bridge.listCaseFiles.mockImplementation((path: string) => (path === '/案件/旧' ? older.promise : Promise.resolve([caseFile('新/起诉状.pdf')])));
    bridge.deleteLocalCase.mockResolvedValue(undefined);
    bridge.linkCaseFolder.mockResolvedValue({ localId: 'l-2', sourcePath: '/案件/新', fileCount: 1 });
    const { controller } = opened({ bridge, item: caseItem({ localId: 'l-1', sourcePath: '/案件/旧', fileCount: 4 }) });
    expect(await controller.unlinkFolder()).toBe(true);
    expect(await controller.linkFolder()).toBe(true);
    await vi.waitFor(() => expect(controller.state.get().diskFiles.map((f) => f.relativePath)).toEqual(['新/起诉状.pdf']));
    older.resolve([caseFile('旧/证据.pdf')]);
    await settle();
    expect(controller.state.get().diskFiles.map((f) => f.relativePath)).toEqual(['新/起诉状.pdf']);
  });

  test('after an unlink a late answer of the old folder does not bring its files back', async () => {
    const { bridge } = fakeCaseDeps();
    const older = deferred<ReturnType<typeof caseFile>[]>();
    bridge.listCaseFiles.mockReturnValueOnce(older.promise);
    const { controller } = opened({ bridge, item: caseItem({ localId: 'l-1', sourcePath: '/案件/旧' }) });
    await controller.unlinkFolder();
    older.resolve([caseFile('旧/证据.pdf')]);
    await settle();
    expect(controller.state.get().diskFiles).toEqual([]);
  });

  test('a failure keeps the old list and shows the message', async () => {
    const { bridge } = fakeCaseDeps();
    bridge.listCaseFiles.mockResolvedValueOnce([caseFile('a.pdf')]).mockRejectedValueOnce('读取文件夹失败：权限不足');
    const { controller } = opened({ bridge, item: caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }) });
    await vi.waitFor(() => expect(controller.state.get().diskFiles).toHaveLength(1));
    await controller.refreshFiles();
    expect(controller.state.get()).toMatchObject({ filesError: '读取文件夹失败：权限不足' });
    expect(controller.state.get().diskFiles).toHaveLength(1);
  });

  test('a new item from the frame with another folder lists that folder', async () => {
    const { controller, bridge } = opened();
    controller.follow(caseItem({ localId: 'l-9', sourcePath: '/案件/乙' }), {});
    await vi.waitFor(() => expect(bridge.listCaseFiles).toHaveBeenCalledWith('/案件/乙'));
    expect(controller.sourcePath()).toBe('/案件/乙');
  });
});

describe('the guard', () => {
  test.each([
    ['a cloud error', new ApiError({ message: '案件不存在', status: 404, code: 'NOT_FOUND' }), '案件不存在'],
    ['a bridge text', '打开失败：文件不存在', '打开失败：文件不存在'],
    ['an English error', new Error('boom'), '操作失败，请重试'],
    ['nothing useful', undefined, '操作失败，请重试'],
  ])('%s becomes the action error and false', async (_name, failure, shown) => {
    const { controller } = opened();
    expect(await controller.guard(() => Promise.reject(failure))).toBe(false);
    expect(controller.state.get().actionError).toBe(shown);
  });

  test('a new run clears the last error; success reports true', async () => {
    const { controller } = opened();
    await controller.guard(() => Promise.reject(new Error('x')));
    const run = deferred<void>();
    const guarded = controller.guard(() => run.promise);
    expect(controller.state.get().actionError).toBeNull();
    run.resolve();
    expect(await guarded).toBe(true);
  });
});

describe('operations', () => {
  test('delete: the cloud first, then the registration, then the frame hears of it', async () => {
    const order: string[] = [];
    const setup = fakeCaseDeps({ item: caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }) });
    setup.main.deleteMatter.mockImplementation(async (id: string) => void order.push(`DELETE ${id}`));
    setup.bridge.deleteLocalCase.mockImplementation(async (id: string) => void order.push(`delete_local_case ${id}`));
    setup.frame.caseRemoved.mockImplementation(() => void order.push('removed'));
    const controller = createCaseController(setup.deps);
    expect(await controller.deleteCloud()).toBe(true);
    expect(order).toEqual(['DELETE m-1', 'delete_local_case l-1', 'removed']);
  });

  test('a failed cloud delete keeps the registration and tells nobody', async () => {
    const { controller, main, bridge, frame } = opened({ item: caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }) });
    main.deleteMatter.mockRejectedValue(new ApiError({ message: '没有权限', status: 403, code: 'FORBIDDEN' }));
    expect(await controller.deleteCloud()).toBe(false);
    expect(bridge.deleteLocalCase).not.toHaveBeenCalled();
    expect(frame.caseRemoved).not.toHaveBeenCalled();
    expect(controller.state.get().actionError).toBe('没有权限');
  });

  test('a case without a folder is deleted in the cloud only', async () => {
    const { controller, bridge, frame } = opened();
    expect(await controller.deleteCloud()).toBe(true);
    expect(bridge.deleteLocalCase).not.toHaveBeenCalled();
    expect(frame.caseRemoved).toHaveBeenCalledTimes(1);
  });

  test('update: toast, the item takes name and role from the answer, reload, snapshot changed', async () => {
    const { controller, main, frame, notify } = opened();
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    main.updateMatter.mockResolvedValue({ matter: { id: 'm-1', title: '改后的标题', role: 'defendant' } });
    const loadsBefore = main.getMatter.mock.calls.length;
    expect(await controller.update({ title: '改后的标题', role: 'defendant' })).toBe(true);
    expect(main.updateMatter).toHaveBeenCalledWith('m-1', { title: '改后的标题', role: 'defendant', version: 3 });
    expect(notify).toHaveBeenCalledWith('案件信息已保存');
    expect(controller.state.get().item).toMatchObject({ name: '改后的标题', role: 'defendant', roleLabel: '被告代理' });
    expect(frame.caseUpdated).toHaveBeenCalledWith(expect.objectContaining({ name: '改后的标题' }));
    expect(main.getMatter.mock.calls.length).toBe(loadsBefore + 1);
    expect(frame.snapshotChanged).toHaveBeenCalledTimes(1);
  });

  test('update: a stale version shows the conflict, changes nothing and loads the case again', async () => {
    const { controller, main, frame, notify } = opened();
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    main.updateMatter.mockRejectedValueOnce(new ApiError({ status: 409, code: 'VERSION_CONFLICT', message: '内容已被修改，请刷新后重试' }));
    const loadsBefore = main.getMatter.mock.calls.length;
    expect(await controller.update({ court: '北京市朝阳区人民法院' })).toBe(false);
    expect(controller.state.get().actionError).toBe('内容已被修改，请刷新后重试');
    expect(notify).not.toHaveBeenCalled();
    expect(frame.caseUpdated).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(main.getMatter.mock.calls.length).toBe(loadsBefore + 1));
  });

  test('record sends a fresh request id and counts the created deadlines', async () => {
    const { controller, main, notify, frame } = opened();
    main.recordEvent.mockResolvedValue({
      outcome: { summary: { entries: [{ action: 'create' }, { action: 'update' }, { action: 'create' }] } },
    });
    expect(await controller.record({ type: 'filed', occurredAt: '2026-03-01', payload: {} })).toBe(true);
    expect(main.recordEvent).toHaveBeenCalledWith('m-1', { type: 'filed', occurredAt: '2026-03-01', requestId: 'uuid-1' });
    expect(notify).toHaveBeenCalledWith('已记录 · 新增 2 项期限');
    expect(frame.snapshotChanged).toHaveBeenCalled();
  });

  test('revoke counts the cancelled deadlines; a missing summary counts 0', async () => {
    const { controller, main, notify } = opened();
    main.revokeEvent.mockResolvedValueOnce({ summary: { entries: [{ action: 'cancel' }, { action: 'create' }] } }).mockResolvedValueOnce({});
    await controller.revoke('e-1');
    await controller.revoke('e-2');
    expect(notify.mock.calls.map(([text]) => text)).toEqual(['已撤销 · 撤回 1 项期限', '已撤销 · 撤回 0 项期限']);
  });

  test('a task status change marks the task busy and replaces it with the answer', async () => {
    const { main } = fakeCaseDeps();
    main.listMatterTasks.mockResolvedValue({ records: [{ id: 't-1', status: 'pending' }, { id: 't-2', status: 'pending' }], total: 2 });
    const { controller, frame } = opened({ main });
    await vi.waitFor(() => expect(controller.state.get().cloudState).toBe('ready'));
    const answer = deferred<ApiRecord>();
    main.patchTask.mockReturnValueOnce(answer.promise);
    const changing = controller.setTaskStatus({ id: 't-2', status: 'pending' }, 'done');
    expect(controller.state.get().busyTaskId).toBe('t-2');
    answer.resolve({ id: 't-2', status: 'done', title: '已办' });
    expect(await changing).toBe(true);
    expect(controller.state.get().busyTaskId).toBeNull();
    expect(controller.state.get().bundle?.tasks).toEqual([{ id: 't-1', status: 'pending' }, { id: 't-2', status: 'done', title: '已办' }]);
    expect(frame.snapshotChanged).toHaveBeenCalledTimes(1);
  });

  test('link: the item gets the registration, the new folder is listed, toast and frame told', async () => {
    const { bridge } = fakeCaseDeps();
    bridge.linkCaseFolder.mockResolvedValue({ localId: 'l-5', sourcePath: '/案件/甲', fileCount: 7 });
    const { controller, notify, frame } = opened({ bridge });
    expect(await controller.linkFolder()).toBe(true);
    expect(bridge.linkCaseFolder).toHaveBeenCalledWith({ matterId: 'm-1', name: '甲公司诉乙公司买卖合同纠纷', roleLabel: '原告代理' });
    expect(controller.state.get().item).toMatchObject({ localId: 'l-5', sourcePath: '/案件/甲', fileCount: 7 });
    expect(bridge.listCaseFiles).toHaveBeenCalledWith('/案件/甲');
    expect(notify).toHaveBeenCalledWith('已关联文件夹，共 7 个文件');
    expect(frame.caseUpdated).toHaveBeenCalled();
  });

  test('a cancelled folder dialog ends the link without message or change', async () => {
    const { controller, notify, frame } = opened();
    expect(await controller.linkFolder()).toBe(true);
    expect(controller.state.get()).toMatchObject({ actionError: null, item: caseItem() });
    expect(notify).not.toHaveBeenCalled();
    expect(frame.caseUpdated).not.toHaveBeenCalled();
  });

  test('unlink without a registration fails with its text; with one it drops the folder fields', async () => {
    const bare = opened();
    expect(await bare.controller.unlinkFolder()).toBe(false);
    expect(bare.controller.state.get().actionError).toBe('该案件没有关联本机文件夹');

    const { controller, bridge, notify } = opened({ item: caseItem({ localId: 'l-1', sourcePath: '/案件/甲', fileCount: 3, latestModified: 1 }) });
    expect(await controller.unlinkFolder()).toBe(true);
    expect(bridge.deleteLocalCase).toHaveBeenCalledWith('l-1');
    expect(controller.state.get().item).toMatchObject({ localId: null, sourcePath: null, fileCount: 0, latestModified: null });
    expect(notify).toHaveBeenCalledWith('已取消关联文件夹，源文件夹未改动');
  });

  test('open, reveal and the folder itself go to the bridge with the joined path', async () => {
    const { controller, bridge } = opened({ item: caseItem({ localId: 'l-1', sourcePath: '/案件/甲' }) });
    await controller.openFile('证据/合同.pdf');
    await controller.revealFile('证据/合同.pdf');
    await controller.openSourceFolder();
    expect(bridge.openCasePath.mock.calls).toEqual([
      ['/案件/甲/证据/合同.pdf'],
      ['/案件/甲/证据/合同.pdf', { reveal: true }],
      ['/案件/甲'],
    ]);
  });
});
