import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { isApiError } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { createStore } from '../../shared/store';
import { conclusionOf, isFinal, overviewOf, viewOf, type CaseOverview, type Conclusion, type OverviewView } from './overviewModel';

export const POLL_MS = 3_000;
export const POLL_LIMIT_MS = 180_000;
export const WAIT_POLLS = 100;
export const ANALYSIS_LIMIT_MS = 480_000;
export const ANALYSIS_TIMED_OUT = '材料识别超过 8 分钟还没完成，稍后再点「重新生成」';

export type ScanPhase =
  | { phase: 'idle' }
  | { phase: 'uploading'; done: number; total: number }
  | { phase: 'analyzing'; remaining: number | null; total: number | null }
  | { phase: 'generating' };

export type OverviewCalls = Pick<CloudApi['main'], 'matterOverview' | 'regenerateMatterOverview' | 'overview'>;

export interface ScanDeps {
  /** The folder files not yet in the cloud. */
  pendingCount(): number;
  /** Uploads them all; `progress` hears the files done; resolves with how many succeeded. */
  uploadAll(progress: (done: number) => void): Promise<number>;
  /** One page of the case's materials, as their analysis statuses. */
  listStatuses(): Promise<string[]>;
  reloadMaterials(): Promise<unknown>;
}

export interface OverviewDeps {
  matterId: string;
  calls: OverviewCalls;
  scan: ScanDeps;
  toast: { warn(text: string): void; error(text: string): void };
}

export interface OverviewState {
  view: OverviewView | null;
  loading: boolean;
  error: string | null;
  remoteGenerating: boolean;
  scan: ScanPhase;
  conclusions: Conclusion[];
  conclusionsError: string | null;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * The overview tab's work: the view and its polls, regeneration, paragraph changes, the one-click scan and the
 * adopted conclusions. Polls belong to one generation: a newer poll, a new load or `dispose` ends the older
 * one, so no poll outlives the tab or writes over a newer answer.
 */
export function createOverviewStore({ matterId, calls, scan, toast }: OverviewDeps) {
  const state = createStore<OverviewState>({
    view: null,
    loading: true,
    error: null,
    remoteGenerating: false,
    scan: { phase: 'idle' },
    conclusions: [],
    conclusionsError: null,
  });
  const merge = (fields: Partial<OverviewState>) => state.set((current) => ({ ...current, ...fields }));
  let generation = 0;
  let disposed = false;
  let scanning = false;
  const live = (mine: number) => mine === generation && !disposed;

  async function fetchView(): Promise<OverviewView | null> {
    return viewOf((await calls.matterOverview(matterId)) as ApiRecord);
  }

  /** Follows a generating overview until it is final or three minutes have passed. */
  async function pollOverview(mine: number): Promise<void> {
    const end = Date.now() + POLL_LIMIT_MS;
    while (Date.now() < end) {
      await sleep(POLL_MS);
      if (!live(mine)) return;
      let view: OverviewView | null;
      try {
        view = await fetchView();
      } catch {
        return;
      }
      if (!live(mine) || !view) return;
      merge({ view, remoteGenerating: false });
      if (isFinal(view.overview.status)) return;
    }
  }

  /** No overview yet but materials: look every 3 s, at most 100 times, for one generated elsewhere. */
  async function waitForOverview(mine: number): Promise<void> {
    for (let n = 0; n < WAIT_POLLS; n += 1) {
      await sleep(POLL_MS);
      if (!live(mine)) return;
      let view: OverviewView | null = null;
      try {
        view = await fetchView();
      } catch {
        continue;
      }
      if (!live(mine)) return;
      if (view) {
        merge({ view, error: null, remoteGenerating: false });
        if (!isFinal(view.overview.status)) void pollOverview(mine);
        return;
      }
    }
  }

  const follow = (view: OverviewView | null) => {
    const mine = ++generation;
    if (view && !isFinal(view.overview.status)) void pollOverview(mine);
  };

  async function load(materialCount: number): Promise<void> {
    const mine = ++generation;
    merge({ loading: true });
    try {
      const view = await fetchView();
      if (!live(mine)) return;
      merge({ view, loading: false, error: null });
      if (view && !isFinal(view.overview.status)) void pollOverview(mine);
      if (!view && materialCount > 0) void waitForOverview(mine);
    } catch (error) {
      if (live(mine)) merge({ loading: false, error: userMessage(error, '案情概览加载失败') });
    }
  }

  async function regenerate(): Promise<void> {
    try {
      const answer = (await calls.regenerateMatterOverview(matterId, { force: true })) as ApiRecord;
      if (disposed) return;
      const returned = isRecord(answer.overview) ? overviewOf(answer.overview) : null;
      if (!returned) return;
      const overview: CaseOverview = answer.queued === true ? { ...returned, status: 'generating' } : returned;
      const view = { overview, stale: false, currentInputHash: overview.inputHash };
      merge({ view, error: null });
      follow(view);
    } catch (error) {
      if (disposed) return;
      const busy = (isApiError(error) && error.status === 409) || (error instanceof Error && error.message.includes('生成中'));
      if (!busy) {
        merge({ error: userMessage(error, '重新生成失败') });
        return;
      }
      const current = state.get().view;
      merge({
        remoteGenerating: true,
        error: null,
        view: current ? { ...current, overview: { ...current.overview, status: 'generating' } } : current,
      });
      const mine = ++generation;
      void pollOverview(mine);
    }
  }

  async function applyChange(call: () => Promise<unknown>, fallback: string): Promise<boolean> {
    try {
      const overview = overviewOf((await call()) as ApiRecord);
      const current = state.get().view;
      merge({
        error: null,
        view: { overview, stale: current?.stale ?? false, currentInputHash: current?.currentInputHash ?? overview.inputHash },
      });
      return true;
    } catch (error) {
      merge({ error: userMessage(error, fallback) });
      return false;
    }
  }

  function patchParagraph(sourceId: string, change: { text: string } | { locked: boolean }): Promise<boolean> {
    const overview = state.get().view?.overview;
    if (!overview || overview.status === 'generating') return Promise.resolve(false);
    return applyChange(() => calls.overview.patch(matterId, { version: overview.version, paragraphs: [{ id: sourceId, ...change }] }), '保存失败');
  }

  const restore = (versionNo: number) => applyChange(() => calls.overview.restore(matterId, versionNo), '回滚失败');

  async function runScan(): Promise<void> {
    if (scanning || !matterId) return;
    scanning = true;
    try {
      const total = scan.pendingCount();
      if (total > 0) {
        merge({ scan: { phase: 'uploading', done: 0, total } });
        const ok = await scan.uploadAll((done) => merge({ scan: { phase: 'uploading', done, total } }));
        if (ok === 0 || disposed) return;
      }
      merge({ scan: { phase: 'analyzing', remaining: null, total: null } });
      const end = Date.now() + ANALYSIS_LIMIT_MS;
      let finished = false;
      while (!disposed) {
        const statuses = await scan.listStatuses();
        const remaining = statuses.filter((status) => status !== 'completed' && status !== 'failed').length;
        merge({ scan: { phase: 'analyzing', remaining, total: statuses.length } });
        if (remaining === 0) {
          finished = true;
          break;
        }
        if (Date.now() >= end) break;
        await sleep(POLL_MS);
      }
      if (disposed) return;
      await scan.reloadMaterials();
      if (!finished) {
        toast.warn(ANALYSIS_TIMED_OUT);
        return;
      }
      merge({ scan: { phase: 'generating' } });
      const view = await fetchView();
      if (disposed) return;
      if (view && !view.stale && view.overview.status !== 'failed') {
        merge({ view, error: null });
        follow(view);
      } else {
        await regenerate();
      }
    } catch (error) {
      if (!disposed) toast.error(userMessage(error, '扫描解析失败'));
    } finally {
      scanning = false;
      if (!disposed) merge({ scan: { phase: 'idle' } });
    }
  }

  async function loadConclusions(): Promise<void> {
    try {
      const list = await calls.overview.conclusions.list(matterId);
      if (!disposed) merge({ conclusions: list.filter(isRecord).map(conclusionOf), conclusionsError: null });
    } catch (error) {
      if (!disposed) merge({ conclusionsError: userMessage(error, '采纳结论加载失败') });
    }
  }

  async function removeConclusion(id: string): Promise<void> {
    try {
      await calls.overview.conclusions.remove(matterId, id);
      await loadConclusions();
    } catch (error) {
      merge({ conclusionsError: userMessage(error, '移除失败') });
    }
  }

  return {
    state,
    load,
    regenerate,
    patchParagraph,
    restore,
    runScan,
    loadConclusions,
    removeConclusion,
    dispose(): void {
      disposed = true;
      generation += 1;
    },
  };
}

export type OverviewStore = ReturnType<typeof createOverviewStore>;
