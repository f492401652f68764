import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { KeyValueStorage } from '../../platform/storage';
import { createStore } from '../../shared/store';
import { deleteSearch, readHistory, recordSearch, type HistoryEntry } from './statuteHistory';
import { readResult, type StatuteResult } from './statuteHits';

export const SEARCH_FAILED = '检索失败，请重试';

export type SearchPhase =
  | { kind: 'start' }
  | { kind: 'loading'; query: string }
  | { kind: 'failed'; query: string; message: string }
  | { kind: 'done'; query: string; result: StatuteResult };

export interface StatuteSearchState {
  phase: SearchPhase;
  history: HistoryEntry[];
}

export type KnowledgeCalls = Pick<CloudApi['knowledge'], 'search' | 'neighbors'>;

export interface StatuteSearchDeps {
  knowledge: KnowledgeCalls;
  storage: KeyValueStorage;
  now?: () => Date;
}

/** One search at a time on the page: the newest query owns the result view, an older answer is dropped. */
export function createStatuteSearch({ knowledge, storage, now = () => new Date() }: StatuteSearchDeps) {
  const state = createStore<StatuteSearchState>({ phase: { kind: 'start' }, history: readHistory(storage) });
  let generation = 0;

  const setPhase = (phase: SearchPhase) => state.set((s) => ({ ...s, phase }));

  async function run(query: string): Promise<void> {
    const mine = ++generation;
    setPhase({ kind: 'loading', query });
    try {
      const result = readResult(await knowledge.search({ query, limit: 20, mode: 'hybrid' }));
      if (mine !== generation) return;
      const history = recordSearch(storage, query, result.hits.length, now().toISOString());
      state.set({ phase: { kind: 'done', query, result }, history });
    } catch (error) {
      if (mine === generation) setPhase({ kind: 'failed', query, message: userMessage(error, SEARCH_FAILED) });
    }
  }

  return {
    state,
    /** Searches a trimmed query unless it is empty or already shown. */
    search(raw: string): Promise<void> {
      const query = raw.trim();
      const phase = state.get().phase;
      if (query === '' || (phase.kind !== 'start' && phase.query === query)) return Promise.resolve();
      return run(query);
    },
    /** The failed query once more. */
    retry(): Promise<void> {
      const phase = state.get().phase;
      return phase.kind === 'failed' ? run(phase.query) : Promise.resolve();
    },
    clear(): void {
      generation += 1;
      setPhase({ kind: 'start' });
    },
    forget(query: string): void {
      state.set((s) => ({ ...s, history: deleteSearch(storage, query) }));
    },
  };
}

export type StatuteSearch = ReturnType<typeof createStatuteSearch>;
