import { userMessage } from '../cloud/userMessage';
import type { Store } from './store';

/** What a register section shows of its writes: busy while one runs, and the last one's failure. */
export interface WriteStatus {
  busy: boolean;
  error: string | null;
}

/**
 * Runs one write of a register: busy, error cleared, the work, then `reload` after a success. A failure keeps
 * the mapped message (with the operation's fallback) and resolves to false.
 */
export async function runRegisterWrite<S extends WriteStatus>(
  state: Store<S>,
  fallback: string,
  work: () => Promise<unknown>,
  reload: () => Promise<unknown> = async () => undefined,
): Promise<boolean> {
  state.set((s) => ({ ...s, busy: true, error: null }));
  try {
    await work();
  } catch (failure) {
    state.set((s) => ({ ...s, busy: false, error: userMessage(failure, fallback) }));
    return false;
  }
  await reload();
  state.set((s) => ({ ...s, busy: false }));
  return true;
}
