import { hasPendingTurn, type ConsultationState } from './consultation';

export const POLL_MS = 3000;

export interface ConsultationPollDeps {
  load: () => Promise<ConsultationState>;
  onState: (state: ConsultationState) => void;
  /** A failed load while nothing is shown yet. */
  onError: (failure: unknown) => void;
  delayMs?: number;
}

/**
 * One timer tied to the latest state: while a turn is pending the state is loaded again after the delay.
 * A failed load keeps what is shown and, while a turn is pending, tries again after the same delay, so one
 * lost answer does not leave the analysis marker up for good.
 */
export function createConsultationPoll({ load, onState, onError, delayMs = POLL_MS }: ConsultationPollDeps) {
  let shown: ConsultationState | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let latest = 0;
  let stopped = false;

  function arm(): void {
    clearTimeout(timer);
    timer = undefined;
    if (!stopped && hasPendingTurn(shown)) timer = setTimeout(() => void refresh(), delayMs);
  }

  function show(state: ConsultationState): void {
    if (stopped) return;
    shown = state;
    onState(state);
    arm();
  }

  async function refresh(): Promise<void> {
    clearTimeout(timer);
    timer = undefined;
    const request = ++latest;
    try {
      const state = await load();
      // An older load answering after a newer one started has nothing to add.
      if (request === latest) show(state);
    } catch (failure) {
      if (stopped || request !== latest) return;
      if (shown === null) onError(failure);
      else arm();
    }
  }

  return {
    refresh,
    show,
    stop(): void {
      stopped = true;
      clearTimeout(timer);
      timer = undefined;
    },
    isWaiting: () => timer !== undefined,
  };
}

export type ConsultationPoll = ReturnType<typeof createConsultationPoll>;
