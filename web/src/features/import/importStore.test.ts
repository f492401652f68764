import { describe, expect, test, vi } from 'vitest';
import type { CaseCandidate, CreateCasesResult, LocalCase, ScanResult } from '../../platform/bridgeRecords';
import { caseCandidate, localCase } from '../../testing/builders';
import type { SyncDeps } from './cloudSync';
import { createImportStore, type ImportDeps } from './importStore';

const candidate = (id: string, fields: Partial<CaseCandidate> = {}) => caseCandidate(id, { suggestedName: `案件${id}`, ...fields });
const registered = (c: CaseCandidate): LocalCase => localCase(c.id, { name: c.suggestedName, role: c.role, sourcePath: c.sourcePath });
const scanOf = (...candidates: CaseCandidate[]): ScanResult => ({ rootPath: '/根', scannedFolders: 2, scannedFiles: 9, elapsedMs: 100, candidates });

/** A bridge that registers the selected candidates as the registry does, and a cloud that numbers new matters. */
function fakeImport(scans: Array<ScanResult | null | string>) {
  const calls: string[] = [];
  let matters = 0;
  const deps: ImportDeps = {
    scanCaseRoot: vi.fn(async () => {
      const next = scans.shift();
      if (typeof next === 'string') throw next;
      return next ?? null;
    }),
    createCases: vi.fn(async (candidates: CaseCandidate[]): Promise<CreateCasesResult> => {
      const selected = candidates.filter((c) => c.selected);
      calls.push(`create_cases ${candidates.map((c) => c.id).join(',')}`);
      return { created: selected.length, updated: 0, skipped: candidates.length - selected.length, cases: selected.map(registered) };
    }),
    main: {
      createMatter: vi.fn(async (body: { title: string }) => {
        matters += 1;
        calls.push(`POST ${body.title}`);
        return { matter: { id: `m${matters}` } };
      }),
      updateMatter: vi.fn(),
      getMatter: vi.fn(),
    } as unknown as SyncDeps['main'],
    bindCloudCase: vi.fn(async (localId: string, cloudId: string) => void calls.push(`bind ${localId}→${cloudId}`)),
    deleteLocalCase: vi.fn(async () => undefined),
    onSynced: vi.fn(() => void calls.push('synced')),
  };
  return { deps, calls, store: createImportStore(deps) };
}

describe('scanning', () => {
  test('a cancelled dialog leaves the start page as it was, with no error', async () => {
    const { store } = fakeImport([null]);
    await store.scan();
    expect(store.state.get()).toMatchObject({ phase: 'empty', scan: null, error: null });
  });

  test('a result goes to review with its first candidate active; a re-pick cancelled or failed keeps it', async () => {
    const first = scanOf(candidate('a'), candidate('b'));
    const { store } = fakeImport([first, null, '选择的文件夹不存在，请重新选择。']);
    await store.scan();
    expect(store.state.get()).toMatchObject({ phase: 'review', activeId: 'a', error: null });
    await store.scan();
    expect(store.state.get()).toMatchObject({ phase: 'review', scan: first, error: null });
    await store.scan();
    expect(store.state.get()).toMatchObject({ phase: 'review', scan: first, error: '选择的文件夹不存在，请重新选择。' });
  });

  test('a failed first scan shows the bridge text on the start page', async () => {
    const { store } = fakeImport(['扫描根目录失败：权限不足']);
    const scanning = store.scan();
    expect(store.state.get().phase).toBe('scanning');
    await scanning;
    expect(store.state.get()).toMatchObject({ phase: 'empty', error: '扫描根目录失败：权限不足' });
  });
});

describe('creating', () => {
  test('sends every candidate as edited, links the chosen ones, then tells the frame', async () => {
    const { store, calls, deps } = fakeImport([scanOf(candidate('a'), candidate('b'), candidate('c', { selected: false }))]);
    await store.scan();
    store.editCandidate('a', { suggestedName: '甲诉乙', role: '被告代理' });
    store.editCandidate('b', { suggestedName: ' 丙诉丁 ' });
    await store.create([{ id: 'old', name: '丙诉丁', localId: null }]);
    expect(deps.createCases).toHaveBeenCalledWith([
      expect.objectContaining({ id: 'a', suggestedName: '甲诉乙', role: '被告代理', selected: true }),
      expect.objectContaining({ id: 'b', selected: true }),
      expect.objectContaining({ id: 'c', selected: false }),
    ]);
    expect(calls).toEqual(['create_cases a,b,c', 'POST 甲诉乙', 'bind a→m1', 'bind b→old', 'synced']);
    expect(store.state.get()).toMatchObject({
      phase: 'complete',
      created: { created: 2, skipped: 1 },
      summary: { created: 1, linked: 1, kept: 0, failed: [] },
    });
  });

  test('an unticked link box creates a new case instead', async () => {
    const { store, calls } = fakeImport([scanOf(candidate('a', { suggestedName: '丙诉丁' }))]);
    await store.scan();
    store.setLinkChoice('a', false);
    await store.create([{ id: 'old', name: '丙诉丁', localId: null }]);
    expect(calls).toEqual(['create_cases a', 'POST 丙诉丁', 'bind a→m1', 'synced']);
  });

  test('nothing happens without a loaded case list or without a selected candidate', async () => {
    const { store, deps } = fakeImport([scanOf(candidate('a'))]);
    await store.scan();
    await store.create(null);
    store.toggleAll();
    await store.create([]);
    expect(deps.createCases).not.toHaveBeenCalled();
    expect(store.state.get().phase).toBe('review');
  });

  test('a refused registration returns to review with its message; nothing reaches the cloud', async () => {
    const { store, deps } = fakeImport([scanOf(candidate('a'))]);
    vi.mocked(deps.createCases).mockRejectedValueOnce('案件文件夹范围过大，请选择具体的案件目录');
    await store.scan();
    await store.create([]);
    expect(store.state.get()).toMatchObject({ phase: 'review', error: '案件文件夹范围过大，请选择具体的案件目录' });
    expect(deps.main.createMatter).not.toHaveBeenCalled();
    expect(deps.onSynced).not.toHaveBeenCalled();
  });

  test('"继续导入" starts over with nothing held', async () => {
    const { store } = fakeImport([scanOf(candidate('a'))]);
    await store.scan();
    store.setLinkChoice('a', false);
    await store.create([]);
    store.restart();
    expect(store.state.get()).toEqual({ phase: 'empty', scan: null, activeId: null, created: null, summary: null, error: null, linkChoices: {} });
  });
});

test('select-all selects every candidate, or clears them all when all are selected', async () => {
  const { store } = fakeImport([scanOf(candidate('a'), candidate('b', { selected: false }))]);
  await store.scan();
  const selected = () => store.state.get().scan!.candidates.map((c) => c.selected);
  store.toggleAll();
  expect(selected()).toEqual([true, true]);
  store.toggleAll();
  expect(selected()).toEqual([false, false]);
});
