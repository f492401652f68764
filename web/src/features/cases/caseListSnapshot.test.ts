import { afterEach, describe, expect, test, vi } from 'vitest';
import { createCloudApi } from '../../cloud/cloudApi';
import { installFakeCloud, ok } from '../../testing/cloud/fakeCloud';
import type { LocalCase } from '../../platform/bridgeRecords';
import type { Task } from '../../shared/tasks';
import type { TrackMap } from '../../shared/tracks';
import { createCaseSnapshotStore, EMPTY_SNAPSHOT, loadCaseListSnapshot, type CaseListSnapshot } from './caseListSnapshot';

afterEach(() => {
  vi.unstubAllGlobals();
});

const session = { getToken: () => 'tok', getTenantId: () => 't-1', signOutLocally: () => {} };
const sources = (fields: { registrations?: () => Promise<LocalCase[]>; tracks?: () => Promise<TrackMap> } = {}) => ({
  api: createCloudApi(session, ''),
  listLocalCases: fields.registrations ?? (async () => []),
  loadTracks: fields.tracks ?? (async () => ({})),
  today: () => new Date(2026, 2, 10),
});

describe('loadCaseListSnapshot', () => {
  test('joins every page of matters, newest update first, with the next pending task of each', async () => {
    const matters = [
      { id: 'm-old', title: '旧案', role: 'plaintiff', caseType: 'civil', status: 'active', updatedAt: '2026-01-02T00:00:00Z' },
      { id: 'm-new', title: '新案', role: 'defendant', caseType: 'civil', status: 'active', updatedAt: '2026-03-01T00:00:00Z' },
    ];
    const tasks: Task[] = [
      { id: 't-late', matterId: 'm-old', status: 'pending', dueAt: '2026-05-01' },
      { id: 't-undated', matterId: 'm-old', status: 'pending', dueAt: null },
      { id: 't-early', matterId: 'm-old', status: 'pending', dueAt: '2026-04-01' },
    ];
    const cloud = installFakeCloud({
      'GET /api/main/tenants/t-1/matters': () => ok({ records: matters, total: 2 }),
      'GET /api/main/tenants/t-1/tasks': () => ok({ records: tasks, total: 3 }),
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const snapshot = await loadCaseListSnapshot(sources());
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
    await expect(loadCaseListSnapshot(sources())).rejects.toBeTruthy();
  });
});

describe('the joined snapshot', () => {
  const T = '/api/main/tenants/t-1';
  const matter = (id: string, updatedAt: string) => ({ id, title: `案件${id}`, role: 'plaintiff', caseType: 'civil', status: 'active', updatedAt });
  const registration = (id: string, cloudCaseId: string | null, fileCount: number): LocalCase => ({
    id,
    name: id,
    role: '原告代理',
    stage: '',
    sourcePath: `/案件/${id}`,
    fileCount,
    latestModified: 1_700_000_000,
    createdAt: 1_600_000_000,
    cloudCaseId,
    syncStatus: cloudCaseId ? 'synced' : 'pending',
  });

  test('binds folders (the later registration of a matter wins), keeps details in order and failed ones as null', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    installFakeCloud({
      [`GET ${T}/matters`]: () => ok({ records: [matter('m-1', '2026-03-01'), matter('m-2', '2026-03-02')], total: 2 }),
      [`GET ${T}/tasks`]: () =>
        ok({
          records: [
            { id: 't-keep', matterId: 'm-1', kind: 'deadline', origin: 'manual', title: '【保全】查封', status: 'pending', dueAt: '2026-03-15' },
          ],
          total: 1,
        }),
      [`GET ${T}/matters/m-1`]: () => ok({ matter: { id: 'm-1', caseNo: '（2026）京0105民初1号' }, proceedings: [] }),
      [`GET ${T}/matters/m-2`]: () => ({ status: 500, body: { message: '服务暂不可用' } }),
    });
    const tracks: TrackMap = { 'civil:plaintiff': null };
    const snapshot = await loadCaseListSnapshot(
      sources({
        registrations: async () => [registration('first', 'm-1', 3), registration('loose', null, 5), registration('later', 'm-1', 7)],
        tracks: async () => tracks,
      }),
    );
    expect(snapshot.cases.map((c) => [c.id, c.localId, c.sourcePath, c.fileCount])).toEqual([
      ['m-2', null, null, 0],
      ['m-1', 'later', '/案件/later', 7],
    ]);
    expect(snapshot.details).toEqual({ 'm-2': null, 'm-1': { matter: { id: 'm-1', caseNo: '（2026）京0105民初1号' }, proceedings: [] } });
    expect(Object.keys(snapshot.details)).toEqual(['m-2', 'm-1']);
    expect(warn).toHaveBeenCalledWith('拉取案件详情失败', expect.anything());
    expect(snapshot.tracks).toEqual(tracks);
    expect(snapshot.pendingLocals.map((r) => r.id)).toEqual(['loose']);
    expect(snapshot.preservationByMatter['m-1']).toMatchObject({ level: 'urgent', days: 5 });
  });

  test('a failed registry or track load is logged and the list still loads', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    installFakeCloud({
      [`GET ${T}/matters`]: () => ok({ records: [matter('m-1', '2026-03-01')], total: 1 }),
      [`GET ${T}/tasks`]: () => ok({ records: [], total: 0 }),
      [`GET ${T}/matters/m-1`]: () => ok({ matter: { id: 'm-1' }, proceedings: [] }),
    });
    const snapshot = await loadCaseListSnapshot(
      sources({
        registrations: () => Promise.reject('读取案件索引失败：磁盘 I/O 错误'),
        tracks: () => Promise.reject(new Error('offline')),
      }),
    );
    expect(snapshot.cases.map((c) => c.localId)).toEqual([null]);
    expect([snapshot.tracks, snapshot.pendingLocals]).toEqual([{}, []]);
    expect(warn.mock.calls.map(([text]) => text).sort()).toEqual(['拉取办案轨道失败', '读取本地案件登记失败']);
  });

  test('asks at most six details at once', async () => {
    const ids = Array.from({ length: 14 }, (_, i) => `m-${String(i).padStart(2, '0')}`);
    let inFlight = 0;
    let most = 0;
    const detailRoutes = Object.fromEntries(
      ids.map((id) => [
        `GET ${T}/matters/${id}`,
        async () => {
          inFlight += 1;
          most = Math.max(most, inFlight);
          // Long enough that every free worker has started its next request meanwhile.
          await new Promise((settle) => setTimeout(settle, 5));
          inFlight -= 1;
          return ok({ matter: { id }, proceedings: [] });
        },
      ]),
    );
    installFakeCloud({
      [`GET ${T}/matters`]: () => ok({ records: ids.map((id) => matter(id, '2026-01-01')), total: ids.length }),
      [`GET ${T}/tasks`]: () => ok({ records: [], total: 0 }),
      ...detailRoutes,
    });
    const snapshot = await loadCaseListSnapshot(sources());
    expect(most).toBe(6);
    expect(Object.values(snapshot.details).map((detail) => detail?.matter.id)).toEqual(ids);
  });

  test('reports the cases before any detail is asked; an abort stops further detail requests and fails the load', async () => {
    const ids = Array.from({ length: 10 }, (_, i) => `m-${i}`);
    const asked: string[] = [];
    const stop = new AbortController();
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    installFakeCloud({
      [`GET ${T}/matters`]: () => ok({ records: ids.map((id) => matter(id, '2026-01-01')), total: ids.length }),
      [`GET ${T}/tasks`]: () => ok({ records: [], total: 0 }),
      ...Object.fromEntries(
        ids.map((id) => [
          `GET ${T}/matters/${id}`,
          async () => {
            asked.push(id);
            await held;
            return ok({ matter: { id }, proceedings: [] });
          },
        ]),
      ),
    });
    const listed = vi.fn((partial: CaseListSnapshot) => {
      expect(asked).toEqual([]);
      expect(partial.details).toEqual({});
    });
    const load = loadCaseListSnapshot(sources(), { signal: stop.signal, listed });
    await vi.waitFor(() => expect(asked).toHaveLength(6));
    expect(listed.mock.calls[0][0].cases.map((c) => c.id)).toEqual(ids);
    stop.abort(new Error('superseded'));
    release();
    await expect(load).rejects.toThrow('superseded');
    expect(asked).toHaveLength(6);
  });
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

  test('a newer load stops the older one; the newer list shows with the details already known until its own arrive', async () => {
    const signals: AbortSignal[] = [];
    const reports: Array<(partial: CaseListSnapshot) => void> = [];
    const answers = [deferred(), deferred(), deferred()];
    const store = createCaseSnapshotStore(({ signal, listed }) => {
      signals.push(signal!);
      reports.push(listed!);
      return answers[signals.length - 1].promise;
    }, () => 'x');
    const first = store.reload();
    answers[0].resolve({ ...withCase('m-1'), details: { 'm-1': { matter: { id: 'm-1', caseNo: '（2026）京0105民初1号' }, proceedings: [] } } });
    await first;

    const stale = store.reload();
    const latest = store.reload();
    expect(signals.map((signal) => signal.aborted)).toEqual([false, true, false]);
    reports[1](withCase('stale'));
    expect(store.state.get().snapshot.cases[0].id).toBe('m-1');
    const listed = { ...withCase('m-1'), cases: [...withCase('m-1').cases, ...withCase('m-2').cases] };
    reports[2](listed);
    expect(store.state.get().loading).toBe(true);
    expect(store.state.get().snapshot.cases.map((c) => c.id)).toEqual(['m-1', 'm-2']);
    expect(store.state.get().snapshot.details).toEqual({ 'm-1': { matter: { id: 'm-1', caseNo: '（2026）京0105民初1号' }, proceedings: [] } });

    answers[1].reject(new DOMException('aborted', 'AbortError'));
    await stale;
    expect(store.state.get().error).toBeNull();
    answers[2].resolve({ ...listed, details: { 'm-1': null, 'm-2': null } });
    await latest;
    expect(store.state.get()).toEqual({ snapshot: { ...listed, details: { 'm-1': null, 'm-2': null } }, loading: false, error: null });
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
