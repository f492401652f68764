import { useCallback } from 'react';
import { userMessage } from '../../cloud/userMessage';
import { toast } from '../../shared/toast';

/**
 * Runs an engine operation from a button. The engine puts its own failures into the store's error; the few that
 * it passes on (discard) are shown as an error toast with the caller's fallback.
 */
export function useEngineAction() {
  return useCallback((run: () => Promise<unknown>, fallback?: string) => {
    run().catch((error: unknown) => {
      if (fallback) toast.error(userMessage(error, fallback));
    });
  }, []);
}
