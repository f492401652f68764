import { useEffect, useState } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { searchCauses, type CaseCause } from './caseCauses';

export const CAUSE_SEARCH_DELAY_MS = 300;
export const CAUSE_SEARCH_FAILED = '案由搜索失败';

export interface CauseSearch {
  options: CaseCause[];
  searching: boolean;
  error: string | null;
}

const IDLE: CauseSearch = { options: [], searching: false, error: null };

/**
 * The causes for what the user typed, asked 300 ms after the last keystroke. A newer keystroke cancels the
 * pending search and drops its answer. Empty text, or the selected cause's own name, asks nothing.
 */
export function useCauseSearch(main: CloudApi['main'], caseType: string, input: string, selectedName: string | null): CauseSearch {
  const [search, setSearch] = useState<CauseSearch>(IDLE);
  const keyword = input.trim();
  const idle = keyword === '' || keyword === selectedName;

  useEffect(() => {
    if (idle) {
      setSearch(IDLE);
      return;
    }
    let current = true;
    setSearch((previous) => ({ ...previous, searching: true, error: null }));
    const timer = setTimeout(() => {
      searchCauses(main, caseType, keyword).then(
        (options) => {
          if (current) setSearch({ options, searching: false, error: null });
        },
        (error: unknown) => {
          if (current) setSearch({ options: [], searching: false, error: userMessage(error, CAUSE_SEARCH_FAILED) });
        },
      );
    }, CAUSE_SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [main, caseType, keyword, idle]);

  return search;
}
