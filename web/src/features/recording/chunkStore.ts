// The recording's 10-second chunks on this computer, kept until their segment is safely uploaded, so that a crash
// or a lost network loses nothing. One IndexedDB connection per page, shared by every call.

export const DATABASE_NAME = 'vemo-intake-recordings';
const DATABASE_VERSION = 1;
const STORE = 'chunks';
const BY_RECORDING = 'recording';

export const CHUNK_STORE_UNAVAILABLE = 'IndexedDB 打不开';
export const CHUNK_STORE_FAILED = 'IndexedDB 操作失败';

export interface ChunkRecord {
  key: string;
  recordingId: string;
  segmentIndex: number;
  chunkIndex: number;
  mimeType: string;
  blob: Blob;
}

export interface ChunkStore {
  put(recordingId: string, segmentIndex: number, chunkIndex: number, blob: Blob): Promise<void>;
  /** A recording's chunks by segment, then chunk index. */
  chunks(recordingId: string): Promise<ChunkRecord[]>;
  recordingIds(): Promise<string[]>;
  segmentIndexes(recordingId: string): Promise<number[]>;
  /** The segment as one blob of its chunks in order (of the first chunk's type), or null without chunks. */
  rebuildSegment(recordingId: string, segmentIndex: number): Promise<Blob | null>;
  deleteSegment(recordingId: string, segmentIndex: number): Promise<void>;
  deleteRecording(recordingId: string): Promise<void>;
}

const chunkKey = (recordingId: string, segmentIndex: number, chunkIndex: number) => `${recordingId}/${segmentIndex}/${chunkIndex}`;

const inOrder = (a: ChunkRecord, b: ChunkRecord) => a.segmentIndex - b.segmentIndex || a.chunkIndex - b.chunkIndex;

function settle<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(new Error(CHUNK_STORE_FAILED));
  });
}

// Walks the index's keys only, so that no chunk's audio is read.
function distinctRecordingIds(index: IDBIndex): Promise<string[]> {
  return new Promise((resolve, reject) => {
    const ids: string[] = [];
    const request = index.openKeyCursor(null, 'nextunique');
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) {
        resolve(ids);
        return;
      }
      ids.push(String(cursor.key));
      cursor.continue();
    };
    request.onerror = () => reject(new Error(CHUNK_STORE_FAILED));
  });
}

function openDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(DATABASE_NAME, DATABASE_VERSION);
    } catch {
      reject(new Error(CHUNK_STORE_UNAVAILABLE));
      return;
    }
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore(STORE, { keyPath: 'key' });
      store.createIndex(BY_RECORDING, 'recordingId', { unique: false });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(new Error(CHUNK_STORE_UNAVAILABLE));
    request.onblocked = () => reject(new Error(CHUNK_STORE_UNAVAILABLE));
  });
}

export function createChunkStore(factory: () => IDBFactory = () => indexedDB): ChunkStore {
  let database: Promise<IDBDatabase> | null = null;

  function connection(): Promise<IDBDatabase> {
    if (!database) {
      const opening = openDatabase(factory());
      database = opening;
      // A failed open is forgotten, so that the next call tries again.
      opening.catch(() => {
        if (database === opening) database = null;
      });
    }
    return database;
  }

  // One transaction: `work` makes its requests at once and answers when the last has; done when committed.
  async function transact<T>(mode: IDBTransactionMode, work: (store: IDBObjectStore) => Promise<T>): Promise<T> {
    const db = await connection();
    let committed: Promise<void>;
    let result: Promise<T>;
    try {
      const transaction = db.transaction(STORE, mode);
      committed = new Promise((resolve, reject) => {
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(new Error(CHUNK_STORE_FAILED));
        transaction.onabort = () => reject(new Error(CHUNK_STORE_FAILED));
      });
      result = work(transaction.objectStore(STORE));
    } catch {
      throw new Error(CHUNK_STORE_FAILED);
    }
    const [value] = await Promise.all([result, committed]);
    return value;
  }

  const chunks = async (recordingId: string): Promise<ChunkRecord[]> => {
    const records = await transact('readonly', (store) => settle(store.index(BY_RECORDING).getAll(recordingId)));
    return (records as ChunkRecord[]).sort(inOrder);
  };

  const segmentChunks = async (recordingId: string, segmentIndex: number) =>
    (await chunks(recordingId)).filter((chunk) => chunk.segmentIndex === segmentIndex);

  const deleteKeys = async (keys: string[]) => {
    if (keys.length === 0) return;
    await transact('readwrite', (store) => Promise.all(keys.map((key) => settle(store.delete(key)))));
  };

  return {
    async put(recordingId, segmentIndex, chunkIndex, blob) {
      const record: ChunkRecord = {
        key: chunkKey(recordingId, segmentIndex, chunkIndex),
        recordingId,
        segmentIndex,
        chunkIndex,
        mimeType: blob.type,
        blob,
      };
      await transact('readwrite', (store) => settle(store.put(record)));
    },
    chunks,
    recordingIds: () => transact('readonly', (store) => distinctRecordingIds(store.index(BY_RECORDING))),
    async segmentIndexes(recordingId) {
      const indexes = new Set((await chunks(recordingId)).map((chunk) => chunk.segmentIndex));
      return [...indexes].sort((a, b) => a - b);
    },
    async rebuildSegment(recordingId, segmentIndex) {
      const parts = await segmentChunks(recordingId, segmentIndex);
      if (parts.length === 0) return null;
      return new Blob(
        parts.map((chunk) => chunk.blob),
        { type: parts[0].mimeType || parts[0].blob.type },
      );
    },
    async deleteSegment(recordingId, segmentIndex) {
      await deleteKeys((await segmentChunks(recordingId, segmentIndex)).map((chunk) => chunk.key));
    },
    async deleteRecording(recordingId) {
      await deleteKeys((await chunks(recordingId)).map((chunk) => chunk.key));
    },
  };
}
