import { vi } from 'vitest';
import { IDBFactory } from 'fake-indexeddb';
import { ApiError } from '@vemo/norvane-api';
import { userMessage } from '../cloud/userMessage';
import { createChunkStore } from '../features/recording/chunkStore';
import { createRecordingEngine, type RecordingCalls } from '../features/recording/recordingEngine';
import type { CloudRecording } from '../features/recording/recordingTypes';
import type { RecordedSegment, SegmentingOptions, SegmentingRecorder } from '../features/recording/segmentingRecorder';

// The engine's surroundings for tests: a cloud that keeps recordings in memory, an object store that can fail or
// hold an upload open, a recorder the test drives by hand, and a real chunk store on an in-memory IndexedDB.

export const RECORDING_ID = '5f3c2a1e-0000-4000-8000-000000000001';

export function deferred<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export const apiError = (code: string, status = 409, body: Record<string, unknown> = {}) =>
  new ApiError({ message: `服务端拒绝：${code}`, status, code, details: { code, ...body } });

export function fakeRecordingCloud() {
  const recordings = new Map<string, CloudRecording>();
  const registered: { id: string; index: number; fileId: string; durationSeconds?: number }[] = [];
  const finished: number[] = [];
  let nextId = RECORDING_ID;
  /** Answers of finish, in turn; a count check by default. */
  const finishAnswers: ((count: number) => unknown)[] = [];

  const recordingOf = (id: string) => {
    const recording = recordings.get(id);
    if (!recording) throw apiError('NOT_FOUND', 404);
    return recording;
  };
  const replace = (id: string, fields: Partial<CloudRecording>) => {
    const next = { ...recordingOf(id), ...fields };
    recordings.set(id, next);
    return next;
  };

  const api = {
    create: vi.fn(async (body: { matterId?: string | null }) => {
      const recording: CloudRecording = { id: nextId, status: 'recording', matterId: body.matterId ?? null, segmentSeconds: 6, maxSegments: 4, segments: [], version: 1 };
      recordings.set(nextId, recording);
      return recording;
    }),
    list: vi.fn(),
    get: vi.fn(async (id: string) => recordingOf(id)),
    discard: vi.fn(async (id: string) => {
      recordingOf(id);
      recordings.delete(id);
    }),
    addSegment: vi.fn(async (id: string, body: { index: number; fileId: string; durationSeconds?: number }) => {
      registered.push({ id, ...body });
      const segments = [...(recordingOf(id).segments ?? []), { index: body.index, status: 'transcribing' as const }];
      return replace(id, { segments });
    }),
    finish: vi.fn(async (id: string, body: { segmentCount: number }) => {
      finished.push(body.segmentCount);
      const special = finishAnswers.shift();
      if (special) return special(body.segmentCount);
      return replace(id, { status: 'processing', segmentCount: body.segmentCount });
    }),
    retry: vi.fn(async (id: string) => replace(id, { status: 'processing', error: null })),
    retrySegment: vi.fn(async (id: string) => recordingOf(id)),
    audioUrl: vi.fn(async () => ({ url: 'http://store/a', expiresAt: '2026-01-01T00:00:00Z' })),
    reextract: vi.fn(async (id: string) => replace(id, { status: 'processing' })),
    confirm: vi.fn(async (_id: string, _body: unknown) => ({ matterId: 'matter-9', outcome: { summary: { tasks: { create: 2 } } } })),
  };

  return {
    api: api as unknown as RecordingCalls & typeof api,
    calls: api,
    recordings,
    registered,
    finished,
    finishAnswers,
    put: (recording: CloudRecording) => recordings.set(recording.id, recording),
    setNextId: (id: string) => (nextId = id),
    replace,
  };
}

/** The object store: uploads succeed unless the network is down, or wait while the test holds them. */
export function fakeObjectStore() {
  const posted: { name: string; contentType: string; text: Promise<string> }[] = [];
  let down = false;
  const holds = new Map<string, Promise<void>>();
  const uploadSegment = vi.fn(async (blob: Blob, name: string, contentType: string) => {
    const held = holds.get(name);
    if (held) await held;
    if (down) throw new TypeError('Failed to fetch');
    posted.push({ name, contentType, text: blob.text() });
    return `file-${name}`;
  });
  return {
    uploadSegment,
    posted,
    names: () => posted.map((p) => p.name),
    setDown: (value: boolean) => (down = value),
    /** Holds the upload of `name` open until the returned release is called. */
    hold(name: string) {
      const gate = deferred();
      holds.set(name, gate.promise);
      return () => gate.resolve();
    },
  };
}

/** A recorder driven by the test: it cuts segments and hands out chunks when told. */
export function fakeRecorderFactory() {
  let options: SegmentingOptions | null = null;
  let index = 1;
  const recorder = {
    mimeType: 'audio/mp4',
    extension: 'mp4',
    paused: false,
    currentIndex: 1,
    elapsedSeconds: 0,
    segmentElapsedSeconds: 0,
    segmentSeconds: 300,
    pause: vi.fn(),
    resume: vi.fn(),
    setLimits: vi.fn(),
    stop: vi.fn(async () => {
      options?.onSegment({ index, blob: new Blob([`segment-${index}`], { type: 'audio/mp4' }), durationSeconds: 4 });
    }),
  } satisfies SegmentingRecorder;
  const startRecorder = vi.fn(async (given: SegmentingOptions) => {
    options = given;
    return recorder;
  });
  return {
    startRecorder,
    recorder,
    chunk: (segment: number, chunk: number, text: string) => options?.onChunk(segment, chunk, new Blob([text], { type: 'audio/mp4' })),
    level: (value: number) => options?.onLevel(value),
    /** Cuts the current segment (reported as recorded) and starts the next. */
    cut(durationSeconds = 6) {
      const segment: RecordedSegment = { index, blob: new Blob([`segment-${index}`], { type: 'audio/mp4' }), durationSeconds };
      index += 1;
      recorder.currentIndex = index;
      options?.onSegment(segment);
    },
  };
}

/** Intervals that run only when the test fires them. */
export function manualIntervals() {
  const running = new Map<number, { run: () => void; ms: number }>();
  let nextId = 1;
  return {
    setInterval: (run: () => void, ms: number) => {
      const id = nextId++;
      running.set(id, { run, ms });
      return id;
    },
    clearInterval: (id: unknown) => {
      running.delete(id as number);
    },
    /** Runs every interval of this period once. */
    fire(ms: number) {
      for (const { run, ms: period } of [...running.values()]) if (period === ms) run();
    },
    count: (ms: number) => [...running.values()].filter((timer) => timer.ms === ms).length,
  };
}

export function engineWith(overrides: { startRecorder?: ReturnType<typeof fakeRecorderFactory>['startRecorder'] } = {}) {
  const cloud = fakeRecordingCloud();
  const store = fakeObjectStore();
  const recorder = fakeRecorderFactory();
  const factory = new IDBFactory();
  const chunks = createChunkStore(() => factory);
  const timers = manualIntervals();
  const { engine, state } = createRecordingEngine({
    api: cloud.api,
    uploadSegment: store.uploadSegment,
    chunks,
    startRecorder: overrides.startRecorder ?? recorder.startRecorder,
    message: userMessage,
    setInterval: timers.setInterval,
    clearInterval: timers.clearInterval,
  });
  return { cloud, store, recorder, chunks, engine, state, timers };
}
