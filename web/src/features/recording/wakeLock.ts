// Keeps the screen awake while recording. The browser drops the lock whenever the page is hidden, so it is asked
// for again each time the page becomes visible and no lock is held.

export interface WakeLockHost {
  request(): Promise<WakeLockSentinel>;
  isVisible(): boolean;
  onVisibilityChange(listener: () => void): () => void;
}

export function browserWakeLockHost(): WakeLockHost | null {
  if (typeof navigator === 'undefined' || !navigator.wakeLock) return null;
  return {
    request: () => navigator.wakeLock.request('screen'),
    isVisible: () => document.visibilityState === 'visible',
    onVisibilityChange(listener) {
      document.addEventListener('visibilitychange', listener);
      return () => document.removeEventListener('visibilitychange', listener);
    },
  };
}

export interface HeldWakeLock {
  release(): Promise<void>;
}

/** Asks at once; a refusal is ignored. */
export function holdWakeLock(host: WakeLockHost | null): HeldWakeLock {
  if (!host) return { release: async () => {} };
  let held: WakeLockSentinel | null = null;
  let asking = false;
  let released = false;

  const ask = async () => {
    if (asking || held || released) return;
    asking = true;
    try {
      const sentinel = await host.request();
      if (released) {
        await sentinel.release().catch(() => {});
        return;
      }
      held = sentinel;
      sentinel.addEventListener('release', () => {
        if (held === sentinel) held = null;
      });
    } catch {
      // No lock (refused, or the page is hidden): asked again when it becomes visible.
    } finally {
      asking = false;
    }
  };

  const stopListening = host.onVisibilityChange(() => {
    if (host.isVisible()) void ask();
  });
  void ask();

  return {
    async release() {
      released = true;
      stopListening();
      const sentinel = held;
      held = null;
      await sentinel?.release().catch(() => {});
    },
  };
}
