import { describe, expect, test, vi } from 'vitest';
import { changeTaskStatus, loadTasks } from './taskCalls';
import { NO_CONTAINER } from './tasks';

describe('loadTasks', () => {
  test('reads the pages the total asks for and sends only the given filter keys', async () => {
    const listTasks = vi.fn(async (query?: Record<string, unknown>) => ({
      records: [{ id: `t-${String(query?.current)}` }],
      total: 150,
    }));
    const tasks = await loadTasks({ listTasks } as never, { status: 'pending', from: undefined, to: '' });
    expect(tasks.map((t) => t.id)).toEqual(['t-1', 't-2']);
    expect(listTasks.mock.calls.map(([query]) => query)).toEqual([
      { current: 1, pageSize: 100, status: 'pending' },
      { current: 2, pageSize: 100, status: 'pending' },
    ]);
  });
});

describe('changeTaskStatus', () => {
  function calls() {
    const update = vi.fn(async (id: string, body: unknown) => ({ id, ...(body as object) }));
    return {
      update,
      main: {
        patchTask: vi.fn(async (_m: string, id: string, status: string) => ({ id, status })),
        container: vi.fn((_ref: unknown) => ({ tasks: { update } })),
      },
    };
  }

  test('a case task goes to the case, a workspace task to its workspace', async () => {
    const { main, update } = calls();
    expect(await changeTaskStatus(main as never, { id: 't-1', matterId: 'm-1' }, 'done')).toEqual({ id: 't-1', status: 'done' });
    expect(main.patchTask).toHaveBeenCalledWith('m-1', 't-1', 'done');
    await changeTaskStatus(main as never, { id: 't-2', workspaceId: 'w-1' }, 'dismissed');
    expect(main.container).toHaveBeenCalledWith({ kind: 'workspace', id: 'w-1' });
    expect(update).toHaveBeenCalledWith('t-2', { status: 'dismissed' });
  });

  test('a task without a container is refused before any call', async () => {
    const { main, update } = calls();
    await expect(changeTaskStatus(main as never, { id: 't-3' }, 'done')).rejects.toThrow(NO_CONTAINER);
    expect(main.patchTask).not.toHaveBeenCalled();
    expect(update).not.toHaveBeenCalled();
  });
});
