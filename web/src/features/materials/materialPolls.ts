export const POLL_INTERVAL_MS = 3_000;
export const POLL_LIMIT_MS = 180_000;

export interface PollDeps<T> {
  /** The fresh state of one material. */
  read(id: string): Promise<T>;
  /** Each fresh state; answering true ends the poll. */
  onFresh(value: T): boolean;
}

/**
 * Status polls of materials: one per material (a newer one replaces the older), each ending on a final state, a
 * failed read, 180 s after it started, or `dispose`.
 */
export function createMaterialPolls<T>({ read, onFresh }: PollDeps<T>) {
  const running = new Map<string, { timer: ReturnType<typeof setTimeout> }>();
  let disposed = false;

  function stop(id: string): void {
    const poll = running.get(id);
    if (!poll) return;
    clearTimeout(poll.timer);
    running.delete(id);
  }

  function start(id: string): void {
    if (disposed) return;
    stop(id);
    const startedAt = Date.now();
    const poll = { timer: setTimeout(tick, POLL_INTERVAL_MS) };
    running.set(id, poll);
    const current = () => running.get(id) === poll;

    async function tick(): Promise<void> {
      if (!current()) return;
      if (Date.now() - startedAt >= POLL_LIMIT_MS) {
        stop(id);
        return;
      }
      let value: T;
      try {
        value = await read(id);
      } catch {
        if (current()) stop(id);
        return;
      }
      if (!current()) return;
      if (onFresh(value)) stop(id);
      else poll.timer = setTimeout(tick, POLL_INTERVAL_MS);
    }
  }

  return {
    start,
    stop,
    isPolling: (id: string) => running.has(id),
    dispose(): void {
      disposed = true;
      for (const id of [...running.keys()]) stop(id);
    },
  };
}
