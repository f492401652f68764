import { userMessage } from '../../cloud/userMessage';
import { restartApp } from '../../platform/process';
import { isDesktopShell } from '../../platform/shell';
import { checkForUpdate, downloadAndInstall, type AvailableUpdate, type UpdaterEvent } from '../../platform/updater';
import { createStore } from '../../shared/store';

export type UpdatePhase = 'idle' | 'checking' | 'available' | 'upToDate' | 'downloading' | 'ready' | 'error';

export interface UpdateState {
  phase: UpdatePhase;
  version: string | null;
  notes: string | null;
  downloaded: number;
  total: number | null;
  error: string | null;
  checkedAt: number | null;
}

export const UPDATE_CHECK_LIMIT_MS = 15_000;
export const NO_UPDATER_IN_BROWSER = '浏览器调试模式没有更新能力';
export const CHECK_FAILED = '检查更新失败，请稍后再试';
export const DOWNLOAD_FAILED = '更新下载失败，请检查网络后重试';

const INITIAL: UpdateState = {
  phase: 'idle',
  version: null,
  notes: null,
  downloaded: 0,
  total: null,
  error: null,
  checkedAt: null,
};

// Percent of the download received: null while the size is unknown, never above 100.
export function downloadPercent(state: Pick<UpdateState, 'downloaded' | 'total'>): number | null {
  if (state.total === null || state.total === 0) return null;
  return Math.min(100, Math.round((state.downloaded / state.total) * 100));
}

// The shell gets the same limit, but its answer may never come: the page keeps its own.
function withinLimit<T>(work: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error('update check timed out')), UPDATE_CHECK_LIMIT_MS);
  });
  return Promise.race([work, expired]).finally(() => clearTimeout(timer));
}

/** The shell's updater and process facilities as the store uses them; tests may hand in their own. */
export interface UpdateDeps {
  inShell: () => boolean;
  check: (timeoutMs: number) => Promise<AvailableUpdate | null>;
  install: (onEvent: (event: UpdaterEvent) => void) => Promise<void>;
  restart: () => Promise<void>;
}

const SHELL_UPDATER: UpdateDeps = { inShell: isDesktopShell, check: checkForUpdate, install: downloadAndInstall, restart: restartApp };

export function createUpdateStore(deps: UpdateDeps = SHELL_UPDATER) {
  const state = createStore<UpdateState>(INITIAL);
  // The update of the last check that found one; the download installs it.
  let offered: AvailableUpdate | null = null;

  function merge(fields: Partial<UpdateState>): void {
    state.set((current) => ({ ...current, ...fields }));
  }

  function onProgress(event: UpdaterEvent): void {
    if (event.event === 'Started') merge({ total: typeof event.contentLength === 'number' ? event.contentLength : null });
    else if (event.event === 'Progress') merge({ downloaded: state.get().downloaded + event.chunkLength });
  }

  const store = {
    state,
    current: (): UpdateState => state.get(),
    subscribe: state.subscribe,

    // True when an update is on offer or already installed.
    async check(): Promise<boolean> {
      if (!deps.inShell()) {
        merge({ phase: 'error', error: NO_UPDATER_IN_BROWSER });
        return false;
      }
      // A timed check never disturbs a running download or an installed update.
      const { phase } = state.get();
      if (phase === 'downloading' || phase === 'ready') return phase === 'ready';
      merge({ phase: 'checking', error: null });
      // Two checks may overlap; an answer that comes after a download started must not replace it.
      const settled = () => {
        const now = state.get().phase;
        return now === 'downloading' || now === 'ready';
      };
      try {
        const update = await withinLimit(deps.check(UPDATE_CHECK_LIMIT_MS));
        if (settled()) return state.get().phase === 'ready';
        if (update === null) {
          merge({ phase: 'upToDate', version: null, notes: null, checkedAt: Date.now() });
          return false;
        }
        offered = update;
        merge({ phase: 'available', version: update.version, notes: update.notes, checkedAt: Date.now() });
        return true;
      } catch (error) {
        if (settled()) return state.get().phase === 'ready';
        merge({ phase: 'error', error: userMessage(error, CHECK_FAILED), checkedAt: Date.now() });
        return false;
      }
    },

    async download(): Promise<void> {
      if (offered === null || state.get().phase === 'downloading') return;
      merge({ phase: 'downloading', downloaded: 0, total: null, error: null });
      try {
        await deps.install(onProgress);
        merge({ phase: 'ready' });
      } catch (error) {
        merge({ phase: 'error', error: userMessage(error, DOWNLOAD_FAILED) });
      }
    },

    async updateNow(): Promise<void> {
      if (state.get().phase !== 'ready') await store.download();
      if (state.get().phase === 'ready') await store.restart();
    },

    // A failure is left to the caller: it surfaces as an unhandled rejection.
    restart(): Promise<void> {
      return deps.restart();
    },
  };
  return store;
}

export type UpdateStore = ReturnType<typeof createUpdateStore>;
