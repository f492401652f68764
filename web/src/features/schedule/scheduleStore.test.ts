import { describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import type { TaskFilter } from '../../shared/taskCalls';
import type { Task } from '../../shared/tasks';
import { createScheduleStore, dataFits, LOAD_FAILED } from './scheduleStore';

const TODAY = new Date(2026, 2, 11, 9, 0);
const task = (id: string, fields: Partial<Task> = {}): Task => ({ id, matterId: 'm-1', title: id, status: 'pending', dueAt: '2026-03-11', ...fields });

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('loading', () => {
  test('each view asks for its days; the lists ask for the three statuses', async () => {
    const listTasks = vi.fn(async (_filter: TaskFilter) => [] as Task[]);
    const store = createScheduleStore({ listTasks, changeStatus: vi.fn(), today: () => TODAY });
    await store.load();
    await store.setView('week');
    await store.setView('month');
    await store.shiftMonth(1);
    await store.setView('lists');
    expect(listTasks.mock.calls.map(([filter]) => filter)).toEqual([
      { from: '2026-03-11', to: '2026-03-11' },
      { from: '2026-03-09', to: '2026-03-15' },
      { from: '2026-03-01', to: '2026-03-31' },
      { from: '2026-04-01', to: '2026-04-30' },
      { status: 'pending' },
      { status: 'done' },
      { status: 'dismissed' },
    ]);
    expect(store.state.get().selected).toEqual(new Date(2026, 3, 1));
  });

  test('an older answer that arrives last is dropped', async () => {
    const answers = [deferred<Task[]>(), deferred<Task[]>()];
    let call = 0;
    const store = createScheduleStore({ listTasks: () => answers[call++].promise, changeStatus: vi.fn(), today: () => TODAY });
    const first = store.load();
    const second = store.setView('week');
    answers[1].resolve([task('new')]);
    await second;
    answers[0].resolve([task('old')]);
    await first;
    const { data, loading } = store.state.get();
    expect(data).toEqual({ kind: 'range', tasks: [task('new')] });
    expect(loading).toBe(false);
  });

  test('a failure shows its message, or the fallback', async () => {
    const store = createScheduleStore({ listTasks: () => Promise.reject(new Error('boom')), changeStatus: vi.fn(), today: () => TODAY });
    await store.load();
    expect(store.state.get().loadError).toBe(LOAD_FAILED);
  });

  test('range data does not fit the lists view while its load runs', async () => {
    const store = createScheduleStore({ listTasks: async () => [task('a')], changeStatus: vi.fn(), today: () => TODAY });
    await store.load();
    const switching = store.setView('lists');
    expect(dataFits(store.state.get())).toBe(false);
    await switching;
    expect(dataFits(store.state.get())).toBe(true);
  });
});

describe('settling', () => {
  test('in the lists a dismissed task moves to the end of 已忽略 without another load', async () => {
    const byStatus: Record<string, Task[]> = {
      pending: [task('a'), task('b')],
      done: [],
      dismissed: [task('z', { status: 'dismissed' })],
    };
    const listTasks = vi.fn(async (filter: TaskFilter) => byStatus[filter.status ?? '']);
    const changeStatus = vi.fn(async (t: Task, status: string) => ({ ...t, status }));
    const store = createScheduleStore({ listTasks, changeStatus, today: () => TODAY });
    await store.setView('lists');
    const updated = await store.settle(task('a'), 'dismissed');
    expect(updated?.status).toBe('dismissed');
    const data = store.state.get().data;
    expect(data?.kind === 'lists' && [data.lists.pending.map((t) => t.id), data.lists.dismissed.map((t) => t.id)]).toEqual([['b'], ['z', 'a']]);
    expect(listTasks).toHaveBeenCalledTimes(3);
    expect(store.state.get().busyTaskId).toBeNull();
  });

  test('in a range view the answer replaces the task in place; a failure keeps it and shows the message', async () => {
    const changeStatus = vi
      .fn<(t: Task, status: string) => Promise<Task>>()
      .mockImplementationOnce(async (t, status) => ({ ...t, status }))
      .mockRejectedValueOnce(new ApiError({ status: 409, code: 'TASK_CANCELLED', message: '已取消的任务不能再更改状态' }));
    const store = createScheduleStore({ listTasks: async () => [task('a'), task('b')], changeStatus, today: () => TODAY });
    await store.load();
    await store.settle(task('a'), 'done');
    expect(await store.settle(task('b'), 'done')).toBeNull();
    const data = store.state.get().data;
    expect(data?.kind === 'range' && data.tasks.map((t) => `${t.id}:${t.status}`)).toEqual(['a:done', 'b:pending']);
    expect(store.state.get().actionError).toBe('已取消的任务不能再更改状态');
  });
});

describe('focusing a task', () => {
  const pending = [task('t-today', { dueAt: '2026-03-11' }), task('t-later', { dueAt: '2026-05-04T00:00:00+08:00' }), task('t-past', { dueAt: '2026-02-27' }), task('t-undated', { dueAt: null })];

  test.each([
    ['due today → today view', 'today', 't-today', 'today', null],
    ['due in another month → that month, its day selected', 'lists', 't-later', 'month', new Date(2026, 4, 4)],
    ['overdue → its month, its day selected', 'today', 't-past', 'month', new Date(2026, 1, 27)],
    ['without a due day → today view', 'week', 't-undated', 'today', null],
    ['no longer pending → today view', 'lists', 't-gone', 'today', null],
  ] as const)('%s', async (_name, from, id, view, selected) => {
    const listTasks = vi.fn(async (filter: TaskFilter) => (filter.status === 'pending' && !filter.from ? pending : []));
    const store = createScheduleStore({ listTasks, changeStatus: vi.fn(), today: () => TODAY });
    await store.setView(from);
    listTasks.mockClear();
    await store.focus(id);
    const s = store.state.get();
    expect(s.view).toBe(view);
    expect(dataFits(s)).toBe(true);
    if (selected) {
      expect(s.selected).toEqual(selected);
      expect(s.anchor).toEqual(new Date(selected.getFullYear(), selected.getMonth(), 1));
      const month = `${selected.getFullYear()}-${String(selected.getMonth() + 1).padStart(2, '0')}`;
      expect(listTasks.mock.calls.at(-1)?.[0]).toMatchObject({ from: `${month}-01` });
    }
  });

  test('a failed lookup still shows today; a later focus wins over an earlier one still looking', async () => {
    const first = deferred<Task[]>();
    const listTasks = vi.fn(async (_filter: TaskFilter): Promise<Task[]> => []);
    const store = createScheduleStore({ listTasks, changeStatus: vi.fn(), today: () => TODAY });
    await store.load();
    listTasks.mockImplementationOnce(() => first.promise);
    const earlier = store.focus('t-later');
    listTasks.mockImplementationOnce(async () => {
      throw new Error('offline');
    });
    await store.focus('t-later');
    expect(store.state.get().view).toBe('today');
    first.resolve(pending);
    await earlier;
    expect(store.state.get()).toMatchObject({ view: 'today', selected: new Date(2026, 2, 11) });
  });
});
