import { ApiError } from '@vemo/norvane-api';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { anchorLabel, clauseLines, keyElementLines, overviewOf } from './overviewModel';
import { ANALYSIS_TIMED_OUT, createOverviewStore, POLL_MS, type OverviewCalls, type ScanDeps } from './overviewStore';

const overview = (status: string, fields: Record<string, unknown> = {}) => ({ status, version: 1, inputHash: 'h1', paragraphs: [], ...fields });

function setup({ get, regenerate, scan = {} }: { get?: () => Promise<unknown>; regenerate?: () => Promise<unknown>; scan?: Partial<ScanDeps> } = {}) {
  const calls = {
    matterOverview: vi.fn(get ?? (async () => ({ overview: null }))),
    regenerateMatterOverview: vi.fn(regenerate ?? (async () => ({ overview: overview('generating'), queued: true }))),
    overview: {
      patch: vi.fn(async (_m: string, body: { paragraphs: { id: string }[] }) => overview('ready', { version: 2, paragraphs: [{ key: 'summary', sourceId: body.paragraphs[0].id, text: '新' }] })),
      restore: vi.fn(),
      versions: vi.fn(),
      markdown: vi.fn(),
      conclusions: { list: vi.fn(async () => []), remove: vi.fn(), get: vi.fn(), adopt: vi.fn() },
    },
  };
  const scanDeps = {
    pendingCount: vi.fn(() => 0),
    uploadAll: vi.fn(async () => 0),
    listStatuses: vi.fn(async () => ['completed']),
    reloadMaterials: vi.fn(async () => {}),
    ...scan,
  };
  const toast = { warn: vi.fn(), error: vi.fn() };
  const store = createOverviewStore({ matterId: 'm-1', calls: calls as unknown as OverviewCalls, scan: scanDeps, toast });
  return { store, calls, scanDeps, toast };
}

describe('overview model', () => {
  test('paragraphs sort by key with unknown keys first, and lose their markers', () => {
    const result = overviewOf(
      overview('ready', {
        paragraphs: ['risks', 'summary', 'extra', 'missingFacts', 'claims', 'issue', 'evidenceMap', 'defenses'].map((key) => ({ key, sourceId: key, title: key, text: `${key}[M1][M2#S3] ` })),
      }),
    );
    expect(result.paragraphs.map((p) => p.key)).toEqual(['extra', 'summary', 'issue', 'claims', 'defenses', 'evidenceMap', 'risks', 'missingFacts']);
    expect(result.paragraphs[1].text).toBe('summary');
  });

  test('issues carry one evidence line per entry; empty lines are dropped', () => {
    const result = overviewOf(
      overview('ready', {
        issues: [{ id: 'i1', title: '借款是否交付[M1]', text: '争议' }],
        evidenceMap: [
          { issueId: 'i1', anchors: ['M3#S2', 'M1', '附件'], note: '转账记录[M3]' },
          { issueId: 'i1', anchors: [], note: '[M2]' },
          { issueId: 'i1', anchors: [], note: '仅说明' },
        ],
      }),
    );
    expect(result.issues[0]).toMatchObject({ title: '借款是否交付', evidence: ['证据：材料 3 第 2 段、材料 1、附件 · 转账记录', '证据：仅说明'] });
  });

  test.each([
    ['M3', '材料 3'],
    ['M3#S2', '材料 3 第 2 段'],
    ['附件一', '附件一'],
  ])('anchor %s reads %s', (anchor, label) => expect(anchorLabel(anchor)).toBe(label));

  test('reader labels and clause objects', () => {
    expect(keyElementLines({ parties: [{ text: '甲' }, { text: '乙' }], amount: [{ text: '10 万元' }], weird: [{ text: 'x' }], dates: [] })).toEqual([
      '当事人：甲；乙',
      '金额：10 万元',
      '其他：x',
    ]);
    expect(clauseLines(['第五条 违约金', '  ', { title: '违约条款', note: '过高' }, { name: '', text: '只有正文' }, { clause: '' }, 7])).toEqual([
      '第五条 违约金',
      '违约条款：过高',
      '只有正文',
    ]);
  });
});

describe('overview store', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test('with materials but no overview it looks at most 100 more times, every 3 s', async () => {
    const { store, calls } = setup();
    await store.load(2);
    await vi.advanceTimersByTimeAsync(POLL_MS * 150);
    expect(calls.matterOverview).toHaveBeenCalledTimes(101);
    expect(store.state.get()).toMatchObject({ view: null, loading: false });
  });

  test('an overview generated elsewhere is picked up, followed to ready, and polls end on dispose', async () => {
    const answers = [{ overview: null }, { overview: null }, { overview: overview('generating') }, { overview: overview('generating') }, { overview: overview('ready') }];
    const { store, calls } = setup({ get: async () => answers.shift() ?? { overview: overview('ready') } });
    await store.load(1);
    await vi.advanceTimersByTimeAsync(POLL_MS * 2);
    expect(store.state.get().view?.overview.status).toBe('generating');
    store.dispose();
    await vi.advanceTimersByTimeAsync(POLL_MS * 10);
    expect(calls.matterOverview).toHaveBeenCalledTimes(3);
  });

  test('a regeneration refused with 409 shows generating and no error, and the next poll ends the mark', async () => {
    const { store } = setup({
      get: vi.fn().mockResolvedValueOnce({ overview: overview('ready') }).mockResolvedValue({ overview: overview('ready', { version: 5 }) }),
      regenerate: async () => Promise.reject(new ApiError({ status: 409, code: 'CONFLICT', message: '概览生成中' })),
    });
    await store.load(1);
    await store.regenerate();
    expect(store.state.get()).toMatchObject({ error: null, remoteGenerating: true, view: { overview: { status: 'generating' } } });
    await vi.advanceTimersByTimeAsync(POLL_MS);
    expect(store.state.get()).toMatchObject({ remoteGenerating: false, view: { overview: { status: 'ready', version: 5 } } });
  });

  test('a paragraph patch carries the version and the source id, and keeps stale', async () => {
    const { store, calls } = setup({ get: async () => ({ overview: overview('ready', { version: 4 }), stale: true, currentInputHash: 'h2' }) });
    await store.load(1);
    expect(await store.patchParagraph('p-9', { locked: true })).toBe(true);
    expect(calls.overview.patch).toHaveBeenCalledWith('m-1', { version: 4, paragraphs: [{ id: 'p-9', locked: true }] });
    expect(store.state.get().view).toMatchObject({ stale: true, currentInputHash: 'h2', overview: { version: 2 } });
  });

  test('a scan whose uploads all fail stops before the analysis', async () => {
    const { store, scanDeps } = setup({ scan: { pendingCount: () => 2, uploadAll: vi.fn(async () => 0) } });
    await store.runScan();
    expect(scanDeps.listStatuses).not.toHaveBeenCalled();
    expect(store.state.get().scan).toEqual({ phase: 'idle' });
  });

  test('materials still processing after 480 s end the scan with the eight-minute warning', async () => {
    const { store, scanDeps, toast, calls } = setup({ scan: { listStatuses: vi.fn(async () => ['completed', 'processing']) } });
    const running = store.runScan();
    await vi.advanceTimersByTimeAsync(1);
    expect(store.state.get().scan).toEqual({ phase: 'analyzing', remaining: 1, total: 2 });
    await vi.advanceTimersByTimeAsync(480_000);
    await running;
    expect(toast.warn).toHaveBeenCalledWith(ANALYSIS_TIMED_OUT);
    expect(scanDeps.reloadMaterials).toHaveBeenCalled();
    expect(calls.regenerateMatterOverview).not.toHaveBeenCalled();
    expect(store.state.get().scan).toEqual({ phase: 'idle' });
  });

  test('a scan uploads, waits for the analysis and regenerates when there is no fresh overview', async () => {
    const statuses = [['processing', 'completed'], ['completed', 'completed']];
    const progress: number[] = [];
    const { store, calls } = setup({
      get: async () => ({ overview: overview('ready'), stale: true }),
      scan: {
        pendingCount: () => 2,
        uploadAll: vi.fn(async (report: (done: number) => void) => {
          report(1);
          progress.push((store.state.get().scan as { done: number }).done);
          return 2;
        }),
        listStatuses: vi.fn(async () => statuses.shift() ?? []),
      },
    });
    const running = store.runScan();
    await vi.advanceTimersByTimeAsync(POLL_MS);
    await running;
    expect(progress).toEqual([1]);
    expect(calls.regenerateMatterOverview).toHaveBeenCalledWith('m-1', { force: true });
    expect(store.state.get().view?.overview.status).toBe('generating');
    store.dispose();
  });
});
