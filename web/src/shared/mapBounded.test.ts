import { expect, test } from 'vitest';
import { mapBounded } from './mapBounded';

test('keeps at most the limit in flight, starts the next as one ends, and keeps the order', async () => {
  const releases: Array<() => void> = [];
  let inFlight = 0;
  let most = 0;
  const items = Array.from({ length: 10 }, (_, i) => i);
  const mapped = mapBounded(items, 6, async (item) => {
    inFlight += 1;
    most = Math.max(most, inFlight);
    await new Promise<void>((release) => releases.push(release));
    inFlight -= 1;
    return item * 10;
  });
  await Promise.resolve();
  expect(releases).toHaveLength(6);
  // Ending the last started one lets exactly one more start.
  releases[5]();
  await new Promise((settle) => setTimeout(settle, 0));
  expect(releases).toHaveLength(7);
  while (releases.some(Boolean)) {
    const pending = releases.splice(0);
    pending.forEach((release) => release());
    await new Promise((settle) => setTimeout(settle, 0));
  }
  expect(await mapped).toEqual(items.map((i) => i * 10));
  expect(most).toBe(6);
});

test('an empty list maps to an empty list without calls', async () => {
  let calls = 0;
  expect(await mapBounded([], 6, async () => calls++)).toEqual([]);
  expect(calls).toBe(0);
});

test('once the signal aborts no further call starts, and the map fails with its reason', async () => {
  const releases: Array<() => void> = [];
  const started: number[] = [];
  const stop = new AbortController();
  const mapped = mapBounded(
    Array.from({ length: 10 }, (_, i) => i),
    3,
    async (item) => {
      started.push(item);
      await new Promise<void>((release) => releases.push(release));
      return item;
    },
    stop.signal,
  );
  await Promise.resolve();
  expect(started).toEqual([0, 1, 2]);
  stop.abort(new Error('superseded'));
  releases.forEach((release) => release());
  await expect(mapped).rejects.toThrow('superseded');
  expect(started).toEqual([0, 1, 2]);
});
