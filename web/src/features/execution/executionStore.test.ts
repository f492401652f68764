import { ApiError } from '@vemo/norvane-api';
import { describe, expect, test, vi } from 'vitest';
import { createExecutionStore, type ExecutionCalls } from './executionStore';

const notExecution = () => new ApiError({ status: 422, code: 'NOT_EXECUTION_MATTER', message: '不是执行案件' });

function fakeCalls() {
  return {
    titles: { list: vi.fn(async () => [{ id: 't-1', kind: 'judgment', status: 'confirmed' }]), create: vi.fn(async () => ({})), update: vi.fn(), remove: vi.fn(async () => {}) },
    obligations: { list: vi.fn(async () => [] as unknown[]), create: vi.fn(), update: vi.fn(), remove: vi.fn(), recalc: vi.fn() },
    repayments: { list: vi.fn(async () => [] as unknown[]), create: vi.fn(), remove: vi.fn() },
    summary: vi.fn(async () => ({ asOf: '2025-03-02', totals: { total: 1 } }) as Record<string, unknown>),
  };
}

const storeOver = (calls: ReturnType<typeof fakeCalls>) => createExecutionStore(calls as unknown as ExecutionCalls);

describe('execution store', () => {
  test.each(['titles', 'obligations', 'repayments', 'summary'] as const)('NOT_EXECUTION_MATTER from %s closes the tab', async (which) => {
    const calls = fakeCalls();
    const refuse = vi.fn(async () => Promise.reject(notExecution()));
    if (which === 'summary') calls.summary = refuse;
    else calls[which].list = refuse;
    const store = storeOver(calls);
    await store.reload();
    expect(store.state.get()).toMatchObject({ loading: false, closed: true, data: null });
  });

  test('another failure keeps the closed panel with the mapped message, and a later load clears it', async () => {
    const calls = fakeCalls();
    calls.summary.mockRejectedValueOnce(new TypeError('Failed to fetch'));
    const store = storeOver(calls);
    await store.reload();
    expect(store.state.get()).toMatchObject({ closed: false, data: null, loadError: '网络连接失败，请检查网络后重试' });
    await store.reload();
    expect(store.state.get()).toMatchObject({ closed: false, loadError: null, data: { titles: [{ id: 't-1' }] } });
  });

  test('a write is busy until the four lists are reloaded; a second write meanwhile is refused', async () => {
    const calls = fakeCalls();
    const store = storeOver(calls);
    await store.reload();
    let finish!: () => void;
    const first = store.write(() => new Promise<void>((resolve) => (finish = resolve)), '新增失败');
    expect(store.state.get().busy).toBe(true);
    expect(await store.write(calls.titles.create, '新增失败')).toBe(false);
    expect(calls.titles.create).not.toHaveBeenCalled();
    finish();
    expect(await first).toBe(true);
    expect(calls.titles.list).toHaveBeenCalledTimes(2);
    expect(store.state.get().busy).toBe(false);
  });

  test('a failed write keeps the data and shows the fallback', async () => {
    const calls = fakeCalls();
    const store = storeOver(calls);
    await store.reload();
    expect(await store.write(() => Promise.reject(new ApiError({ status: 409, code: 'CONFLICT', message: '' })), '删除执行依据失败')).toBe(false);
    expect(store.state.get()).toMatchObject({ busy: false, writeError: expect.any(String), data: { titles: [{ id: 't-1' }] } });
    expect(calls.titles.list).toHaveBeenCalledTimes(1);
  });
});
