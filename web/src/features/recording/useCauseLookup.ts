import { useEffect, useRef } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { hasCauseDictionary, loadCause, searchCauses, type CaseCause } from '../../shared/causes/caseCauses';

/**
 * Picks the cause the interview named, once a case type is chosen: by its code, or by its name when exactly one
 * cause matches. A lookup that fails or finds nothing leaves the picker to the lawyer.
 */
export function useCauseLookup(
  main: CloudApi['main'],
  caseType: string,
  named: { code?: string | null; name?: string | null },
  choose: (cause: CaseCause) => void,
) {
  const { code, name } = named;
  // The latest setter, so that only another case type or named cause starts another lookup.
  const chooser = useRef(choose);
  chooser.current = choose;
  useEffect(() => {
    if (!hasCauseDictionary(caseType) || (!code && !name)) return;
    let current = true;
    const found = code
      ? loadCause(main, caseType, code)
      : searchCauses(main, caseType, name ?? '').then((causes) => (causes.length === 1 ? causes[0]! : null));
    found.then(
      (cause) => {
        if (current && cause) chooser.current(cause);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [main, caseType, code, name]);
}
