// @vitest-environment node
// Node's Blob survives IndexedDB's structured clone; the page's does not in the test DOM.
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, test } from 'vitest';
import { CHUNK_STORE_FAILED, CHUNK_STORE_UNAVAILABLE, createChunkStore } from './chunkStore';

const text = (blob: Blob | null) => (blob ? blob.text() : Promise.resolve(null));

// A fresh database for each test.
function freshStore() {
  const factory = new IDBFactory();
  return { factory, store: createChunkStore(() => factory) };
}

// An IndexedDB that cannot be opened the first `failures` times.
function flakyFactory(failures: number) {
  const real = new IDBFactory();
  let opens = 0;
  const factory = {
    open(name: string, version?: number) {
      opens += 1;
      if (opens <= failures) throw new DOMException('blocked by the browser', 'SecurityError');
      return real.open(name, version);
    },
  } as unknown as IDBFactory;
  return { factory, opens: () => opens };
}

describe('the chunk store', () => {
  test('keeps chunks under their recording and lists them by segment, then chunk', async () => {
    const { store } = freshStore();
    await store.put('rec-b', 2, 1, new Blob(['b21']));
    await store.put('rec-a', 10, 1, new Blob(['a10-1'], { type: 'audio/mp4' }));
    await store.put('rec-a', 2, 2, new Blob(['a2-2'], { type: 'audio/mp4' }));
    await store.put('rec-a', 2, 10, new Blob(['a2-10'], { type: 'audio/mp4' }));
    await store.put('rec-a', 2, 1, new Blob(['a2-1'], { type: 'audio/mp4' }));

    const chunks = await store.chunks('rec-a');
    expect(chunks.map((c) => c.key)).toEqual(['rec-a/2/1', 'rec-a/2/2', 'rec-a/2/10', 'rec-a/10/1']);
    expect(chunks[0]).toMatchObject({ recordingId: 'rec-a', segmentIndex: 2, chunkIndex: 1, mimeType: 'audio/mp4' });
    expect((await store.recordingIds()).sort()).toEqual(['rec-a', 'rec-b']);
    expect(await store.segmentIndexes('rec-a')).toEqual([2, 10]);
    expect(await store.segmentIndexes('missing')).toEqual([]);
  });

  test('rebuilds a segment from its chunks in order, typed as its first chunk', async () => {
    const { store } = freshStore();
    await store.put('r', 1, 2, new Blob(['-world'], { type: 'audio/webm' }));
    await store.put('r', 1, 1, new Blob(['hello'], { type: 'audio/webm;codecs=opus' }));
    await store.put('r', 2, 1, new Blob(['other']));

    const segment = await store.rebuildSegment('r', 1);
    expect(await text(segment)).toBe('hello-world');
    expect(segment?.type).toBe('audio/webm;codecs=opus');
    expect(await store.rebuildSegment('r', 3)).toBeNull();
  });

  test('putting the same chunk again replaces it', async () => {
    const { store } = freshStore();
    await store.put('r', 1, 1, new Blob(['first']));
    await store.put('r', 1, 1, new Blob(['second']));
    expect(await text(await store.rebuildSegment('r', 1))).toBe('second');
  });

  test('deletes one segment, then a whole recording, leaving the others', async () => {
    const { store } = freshStore();
    for (const [id, segment, chunk] of [['r', 1, 1], ['r', 1, 2], ['r', 2, 1], ['s', 1, 1]] as const) {
      await store.put(id, segment, chunk, new Blob([`${id}${segment}${chunk}`]));
    }
    await store.deleteSegment('r', 1);
    expect(await store.segmentIndexes('r')).toEqual([2]);
    await store.deleteRecording('r');
    expect(await store.recordingIds()).toEqual(['s']);
    await store.deleteRecording('nothing-here');
    expect(await store.chunks('s')).toHaveLength(1);
  });

  test('opens one connection and shares it', async () => {
    const { factory, opens } = flakyFactory(0);
    const store = createChunkStore(() => factory);
    await Promise.all([store.put('r', 1, 1, new Blob(['x'])), store.recordingIds(), store.chunks('r')]);
    await store.segmentIndexes('r');
    expect(opens()).toBe(1);
  });

  test('a database that will not open says so, and the next call tries again', async () => {
    const { factory, opens } = flakyFactory(1);
    const store = createChunkStore(() => factory);
    await expect(store.recordingIds()).rejects.toThrow(CHUNK_STORE_UNAVAILABLE);
    await store.put('r', 1, 1, new Blob(['x']));
    expect(await store.recordingIds()).toEqual(['r']);
    expect(opens()).toBe(2);
  });

  test('a failed request says the operation failed', async () => {
    const { store } = freshStore();
    // A value IndexedDB cannot keep makes the request fail inside an open database.
    const uncloneable = { type: 'audio/webm', size: 1, read: () => 1 } as unknown as Blob;
    await expect(store.put('r', 1, 1, uncloneable)).rejects.toThrow(CHUNK_STORE_FAILED);
    await store.put('r', 1, 1, new Blob(['kept']));
    expect(await text(await store.rebuildSegment('r', 1))).toBe('kept');
  });
});
