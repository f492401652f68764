import { userMessage } from '../../cloud/userMessage';
import { createStore } from '../../shared/store';
import { newestFirst, readConversation, type ConversationRecord } from './chatModel';
import type { ConversationCalls } from './chatController';

export const RAIL_PAGE_SIZE = 20;
export const RAIL_FAILED = '会话列表加载失败';

export interface RailState {
  records: ConversationRecord[];
  total: number;
  page: number;
  loading: boolean;
  error: string | null;
}

export const pageCount = (total: number): number => Math.max(1, Math.ceil(total / RAIL_PAGE_SIZE));


/** The chat page's conversation list, 20 to a page, newest update first. */
export function createConversationRail(calls: Pick<ConversationCalls, 'list'>) {
  const state = createStore<RailState>({ records: [], total: 0, page: 1, loading: false, error: null });
  let generation = 0;
  const merge = (fields: Partial<RailState>) => state.set((s) => ({ ...s, ...fields }));

  async function fetchPage(page: number) {
    const answer = (await calls.list({ current: page, pageSize: RAIL_PAGE_SIZE })) as { records?: unknown[]; total?: unknown };
    return { records: (answer.records ?? []).map(readConversation), total: Number(answer.total) || 0 };
  }

  async function load(page: number): Promise<void> {
    const mine = ++generation;
    merge({ loading: true, error: null, page });
    try {
      let result = await fetchPage(page);
      // The page emptied under us (deletions elsewhere): show the last page that still has rows.
      if (result.records.length === 0 && page > 1 && result.total > 0) {
        page = pageCount(result.total);
        result = await fetchPage(page);
      }
      if (mine === generation) state.set({ records: newestFirst(result.records), total: result.total, page, loading: false, error: null });
    } catch (error) {
      if (mine === generation) merge({ loading: false, error: userMessage(error, RAIL_FAILED) });
    }
  }

  return {
    state,
    load,
    reload: () => load(state.get().page),
    /** A created or refreshed conversation: first on the list, or page 1 reloaded when another page is shown. */
    upsert(record: ConversationRecord): void {
      const s = state.get();
      const known = s.records.some((r) => r.id === record.id);
      if (!known && s.page !== 1) {
        void load(1);
        return;
      }
      const records = newestFirst([record, ...s.records.filter((r) => r.id !== record.id)]);
      state.set({ ...s, records, total: known ? s.total : s.total + 1 });
    },
    removed(ids: string[]): Promise<void> {
      const s = state.get();
      state.set({ ...s, records: s.records.filter((r) => !ids.includes(r.id)), total: Math.max(0, s.total - ids.length) });
      return load(state.get().page);
    },
  };
}

export type ConversationRail = ReturnType<typeof createConversationRail>;
