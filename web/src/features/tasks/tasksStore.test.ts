import { describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import type { Task } from '../../shared/tasks';
import { createTasksStore } from './tasksStore';

function setup() {
  const log: string[] = [];
  const tasks = {
    create: vi.fn(async (body: unknown) => void log.push(`create ${JSON.stringify(body)}`) as never),
    update: vi.fn(async (id: string, body: unknown) => void log.push(`update ${id} ${JSON.stringify(body)}`) as never),
    remove: vi.fn(async (id: string) => void log.push(`remove ${id}`)),
  };
  const patchTask = vi.fn(async (id: string, status: string) => {
    log.push(`patch ${id} ${status}`);
    return {};
  });
  const operations = createTasksStore({
    container: { kind: 'matter', id: 'm-1' },
    calls: tasks as never,
    setStatus: patchTask,
    afterWrite: async () => {
      log.push('reload');
      log.push('snapshot');
    },
    today: () => new Date(2026, 2, 10, 9, 0),
  });
  return { log, tasks, patchTask, operations };
}

const old: Task = { id: 'old', kind: 'deadline', origin: 'manual', status: 'pending', title: '【保全】冻结', dueAt: '2026-03-20', note: null };
const body = { kind: 'deadline', title: '【保全】冻结', dueAt: '2027-03-20', remindDaysBefore: [30] };

describe('a case\'s task writes', () => {
  test.each([
    ['create', (o: ReturnType<typeof setup>['operations']) => o.create({ kind: 'checklist', title: 'a' }), 'create {"kind":"checklist","title":"a"}'],
    ['edit', (o: ReturnType<typeof setup>['operations']) => o.edit(old, { kind: 'checklist', title: 'b' }), 'update old {"kind":"checklist","title":"b"}'],
    ['remove', (o: ReturnType<typeof setup>['operations']) => o.remove(old), 'remove old'],
    [
      'markRenewalSubmitted',
      (o: ReturnType<typeof setup>['operations']) => o.markRenewalSubmitted(old),
      'update old {"kind":"deadline","title":"【保全】冻结","dueAt":"2026-03-20","note":"已提交续行申请（2026-03-10）","remindDaysBefore":[30,15,7,3,1]}',
    ],
  ])('%s calls, then reloads the case and tells the case list', async (_name, act, call) => {
    const { log, operations } = setup();
    expect(await act(operations)).toBe(true);
    expect(log).toEqual([call, 'reload', 'snapshot']);
  });

  test.each([
    ['create', '新建失败'],
    ['edit', '保存失败'],
    ['remove', '删除失败'],
    ['enablePreservation', '启用失败'],
    ['markRenewalSubmitted', '保存失败'],
  ] as const)('a failed %s shows %s and reloads nothing', async (name, fallback) => {
    const { log, tasks, operations } = setup();
    for (const call of [tasks.create, tasks.update, tasks.remove]) call.mockRejectedValueOnce(new Error('boom'));
    const act = { create: () => operations.create(body), edit: () => operations.edit(old, body), remove: () => operations.remove(old), enablePreservation: () => operations.enablePreservation(body), markRenewalSubmitted: () => operations.markRenewalSubmitted(old) }[name];
    expect(await act()).toBe(false);
    expect(operations.error.get()).toBe(fallback);
    expect(log.filter((line) => line === 'reload')).toEqual([]);
    operations.clearError();
    expect(operations.error.get()).toBeNull();
  });

  test('the service message wins over the fallback', async () => {
    const { tasks, operations } = setup();
    tasks.remove.mockRejectedValueOnce(new ApiError({ status: 409, code: 'CONFLICT', message: '规则推导的期限不能手动修改' }));
    expect(await operations.remove(old)).toBe(false);
    expect(operations.error.get()).toBe('规则推导的期限不能手动修改');
  });

  test('a renewal creates the new deadline, then ends the old one', async () => {
    const { log, operations } = setup();
    expect(await operations.registerRenewal(old, body, { created: false })).toBe(true);
    expect(log).toEqual([`create ${JSON.stringify(body)}`, 'patch old done', 'reload', 'snapshot']);
  });

  test('a renewal whose second step failed retries only that step', async () => {
    const { log, patchTask, operations } = setup();
    patchTask.mockRejectedValueOnce(new Error('network down'));
    const progress = { created: false };
    expect(await operations.registerRenewal(old, body, progress)).toBe(false);
    expect(operations.error.get()).toBe('登记续行失败');
    expect(progress.created).toBe(true);
    // The created deadline is shown at once.
    expect(log).toEqual([`create ${JSON.stringify(body)}`, 'reload', 'snapshot']);
    log.length = 0;
    expect(await operations.registerRenewal(old, body, progress)).toBe(true);
    expect(log).toEqual(['patch old done', 'reload', 'snapshot']);
  });
});

describe('a workspace\'s tasks', () => {
  const listed: Task[] = [{ id: 't1', kind: 'checklist', origin: 'manual', status: 'pending', title: '调取合同原件' }];

  function workspaceStore(list: () => Promise<Task[]>) {
    const calls = { create: vi.fn(async () => ({})), update: vi.fn(async (_id: string, _body: unknown) => ({})), remove: vi.fn(async () => undefined) };
    const store = createTasksStore({
      container: { kind: 'workspace', id: 'w-1' },
      calls: calls as never,
      setStatus: (id, status) => calls.update(id, { status }),
      list,
    });
    return { calls, store };
  }

  test('are read into the store and read again after a status change, which marks the row busy while it runs', async () => {
    const list = vi.fn(async () => listed);
    const { calls, store } = workspaceStore(list);
    await store.load();
    expect(store.list.get().tasks).toEqual(listed);
    const busy: (string | null)[] = [];
    store.list.subscribe(() => busy.push(store.list.get().busyTaskId));
    expect(await store.setTaskStatus(listed[0], 'done')).toBe(true);
    expect(calls.update).toHaveBeenCalledWith('t1', { status: 'done' });
    expect(list).toHaveBeenCalledTimes(2);
    expect(busy[0]).toBe('t1');
    expect(store.list.get().busyTaskId).toBeNull();
  });

  test('a failed load keeps the last list and says why; a failed status change names it', async () => {
    const list = vi.fn(async () => listed);
    const { calls, store } = workspaceStore(list);
    await store.load();
    list.mockRejectedValueOnce(new Error('network down'));
    await store.load();
    expect(store.list.get()).toMatchObject({ tasks: listed, loadError: '任务加载失败' });
    calls.update.mockRejectedValueOnce(new Error('network down'));
    expect(await store.setTaskStatus(listed[0], 'done')).toBe(false);
    expect(store.error.get()).toBe('更新失败');
  });
});
