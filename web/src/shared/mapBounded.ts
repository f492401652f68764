/**
 * Maps the items with at most `limit` calls in flight; the results keep the items' order. Each worker takes the
 * next unprocessed index until none is left. Once `signal` aborts, no further call starts and the map fails with
 * the signal's reason; calls already started run to their end.
 */
export async function mapBounded<T, R>(
  items: readonly T[],
  limit: number,
  map: (item: T, index: number) => Promise<R>,
  signal?: AbortSignal,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  async function work(): Promise<void> {
    while (next < items.length) {
      signal?.throwIfAborted();
      const index = next;
      next += 1;
      results[index] = await map(items[index], index);
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, work));
  signal?.throwIfAborted();
  return results;
}
