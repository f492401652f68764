import type { SearchGroups } from '../features/search/cloudSearch';
import { createStore } from '../shared/store';

export const SEARCH_DELAY_MS = 260;
export const SEARCH_MIN_LENGTH = 2;

export interface PaletteSearchState {
  searching: boolean;
  result: SearchGroups | null;
}

const IDLE: PaletteSearchState = { searching: false, result: null };

/**
 * The palette's cloud search: one request 260 ms after the last change of a query of two characters or more.
 * A newer change, closing or a short query drops what an earlier one would bring; failures bring nothing.
 */
export function createPaletteSearch(search: (text: string) => Promise<SearchGroups>) {
  const state = createStore<PaletteSearchState>(IDLE);
  let timer: ReturnType<typeof setTimeout> | undefined;
  let generation = 0;

  function stop(): number {
    generation += 1;
    clearTimeout(timer);
    state.set(IDLE);
    return generation;
  }

  return {
    state,
    change(query: string): void {
      const mine = stop();
      const text = query.trim();
      if ([...text].length < SEARCH_MIN_LENGTH) return;
      state.set({ searching: true, result: null });
      timer = setTimeout(() => {
        search(text).then(
          (result) => {
            if (mine === generation) state.set({ searching: false, result });
          },
          () => {
            if (mine === generation) state.set(IDLE);
          },
        );
      }, SEARCH_DELAY_MS);
    },
    close(): void {
      stop();
    },
  };
}

export type PaletteSearch = ReturnType<typeof createPaletteSearch>;
