import { afterEach, describe, expect, test, vi } from 'vitest';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok } from '../../testing/cloud/fakeCloud';
import { createCaseSnapshotStore, EMPTY_SNAPSHOT, loadCaseListSnapshot, nextTasksByMatter, type CaseListSnapshot, type PendingTask } from './caseListSnapshot';

afterEach(() => {
  vi.unstubAllGlobals();
});

const session = { getToken: () => 'tok', getTenantId: () => 't-1', signOutLocally: () => {} };

describe('loadCaseListSnapshot', () => {
  test('joins every page of matters, newest update first, with the next pending task of each', async () => {
    const matters = [
      { id: 'm-old', title: '旧案', role: 'plaintiff', caseType: 'civil', status: 'active', updatedAt: '2026-01-02T00:00:00Z' },
      { id: 'm-new', title: '新案', role: 'defendant', caseType: 'civil', status: 'active', updatedAt: '2026-03-01T00:00:00Z' },
    ];
    const tasks: PendingTask[] = [
      { id: 't-late', matterId: 'm-old', status: 'pending', dueAt: '2026-05-01' },
      { id: 't-undated', matterId: 'm-old', status: 'pending', dueAt: null },
      { id: 't-early', matterId: 'm-old', status: 'pending', dueAt: '2026-04-01' },
    ];
    const cloud = installFakeCloud({
      'GET /api/main/tenants/t-1/matters': () => ok({ records: matters, total: 2 }),
      'GET /api/main/tenants/t-1/tasks': () => ok({ records: tasks, total: 3 }),
    });
    const snapshot = await loadCaseListSnapshot(createCloudApi(session, ''));
    expect(snapshot.cases.map((c) => [c.id, c.name, c.roleLabel])).toEqual([
      ['m-new', '新案', '被告代理'],
      ['m-old', '旧案', '原告代理'],
    ]);
    expect(snapshot.nextByMatter['m-old'].id).toBe('t-early');
    expect(snapshot.nextByMatter['m-new']).toBeUndefined();
    expect(cloud.calls().find((c) => c.startsWith('GET /api/main/tenants/t-1/tasks'))).toContain('status=pending');
  });

  test('a failed task list fails the load', async () => {
    installFakeCloud({
      'GET /api/main/tenants/t-1/matters': () => ok({ records: [], total: 0 }),
      'GET /api/main/tenants/t-1/tasks': () => ({ status: 500, body: { message: '服务暂不可用' } }),
    });
    await expect(loadCaseListSnapshot(createCloudApi(session, ''))).rejects.toBeTruthy();
  });
});

test('nextTasksByMatter skips tasks without a matter and keeps the earliest dated one', () => {
  const next = nextTasksByMatter([
    { id: 'a', matterId: null, status: 'pending', dueAt: '2026-01-01' },
    { id: 'b', matterId: 'm', status: 'pending' },
    { id: 'c', matterId: 'm', status: 'pending', dueAt: '2026-02-01' },
  ]);
  expect(Object.fromEntries(Object.entries(next).map(([k, v]) => [k, v.id]))).toEqual({ m: 'c' });
});

describe('the snapshot store', () => {
  function deferred() {
    let resolve!: (value: CaseListSnapshot) => void;
    let reject!: (error: unknown) => void;
    const promise = new Promise<CaseListSnapshot>((res, rej) => {
      resolve = res;
      reject = rej;
    });
    return { promise, resolve, reject };
  }
  const withCase = (id: string): CaseListSnapshot => ({
    ...EMPTY_SNAPSHOT,
    cases: [{ id, matterId: id, localId: null, name: id, caseType: '', role: '', roleLabel: '', status: '', updatedAt: '', sourcePath: null, fileCount: 0, latestModified: null }],
  });

  test.each([
    ['the later answer first', [1, 0]],
    ['the earlier answer first', [0, 1]],
  ])('two loads in flight apply only the later one (%s)', async (_name, order) => {
    const answers = [deferred(), deferred()];
    let call = 0;
    const store = createCaseSnapshotStore(() => answers[call++].promise, () => 'x');
    const loads = [store.reload(), store.reload()];
    for (const index of order) {
      answers[index].resolve(withCase(`load-${index}`));
      await loads[index];
      // Loading ends only with the latest load's answer.
      expect(store.state.get().loading).toBe(order.indexOf(1) > order.indexOf(index));
    }
    expect(store.state.get().snapshot.cases[0].id).toBe('load-1');
  });

  test('a failure keeps the previous snapshot and shows the text; an older failure is dropped', async () => {
    const answers = [deferred(), deferred(), deferred()];
    let call = 0;
    const store = createCaseSnapshotStore(() => answers[call++].promise, () => '案件列表加载失败，请重试');
    const first = store.reload();
    answers[0].resolve(withCase('kept'));
    await first;
    const stale = store.reload();
    const latest = store.reload();
    answers[1].reject(new Error('old'));
    await stale;
    expect(store.state.get().error).toBeNull();
    answers[2].reject(new Error('new'));
    await latest;
    expect(store.state.get()).toEqual({ snapshot: withCase('kept'), loading: false, error: '案件列表加载失败，请重试' });
  });
});
