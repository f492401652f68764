import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { startSegmentingRecorder, type MediaRecorderClass, type RecordedSegment, type RecorderHost } from './segmentingRecorder';
import type { WakeLockHost } from './wakeLock';

// A browser in miniature: a microphone whose loudness the test sets, recorders that give one data block per
// interval and on stop, and a wake lock the test can take away.

class FakeRecorder {
  static all: FakeRecorder[] = [];
  static supported = new Set<string>(['audio/mp4']);
  static isTypeSupported = (type: string) => FakeRecorder.supported.has(type);
  /** Stop events arrive this long after stop (ms). */
  static stopDelayMs = 0;

  state: RecordingState = 'inactive';
  timeslice: number | undefined;
  ondataavailable: ((event: BlobEvent) => void) | null = null;
  onstop: (() => void) | null = null;
  onerror: (() => void) | null = null;
  private blockNo = 0;
  private timer: ReturnType<typeof setInterval> | undefined;

  constructor(
    readonly stream: MediaStream,
    readonly options: MediaRecorderOptions,
  ) {
    FakeRecorder.all.push(this);
  }

  private emit() {
    this.blockNo += 1;
    this.ondataavailable?.({ data: new Blob([`r${FakeRecorder.all.indexOf(this)}b${this.blockNo}`]) } as BlobEvent);
  }

  start(timeslice: number) {
    this.state = 'recording';
    this.timeslice = timeslice;
    this.timer = setInterval(() => {
      if (this.state === 'recording') this.emit();
    }, timeslice);
  }
  pause() {
    this.state = 'paused';
  }
  resume() {
    this.state = 'recording';
  }
  stop() {
    clearInterval(this.timer);
    this.state = 'inactive';
    const end = () => {
      this.emit();
      this.onstop?.();
    };
    if (FakeRecorder.stopDelayMs === 0) queueMicrotask(end);
    else setTimeout(end, FakeRecorder.stopDelayMs);
  }
}

function fakeWakeLock() {
  const sentinels: EventTarget[] = [];
  let visible = true;
  let refuse = false;
  let listener: (() => void) | null = null;
  const host: WakeLockHost = {
    request: vi.fn(async () => {
      if (refuse) throw new DOMException('not now', 'NotAllowedError');
      const sentinel = Object.assign(new EventTarget(), { release: vi.fn(async () => {}) });
      sentinels.push(sentinel);
      return sentinel as unknown as WakeLockSentinel;
    }),
    isVisible: () => visible,
    onVisibilityChange(next) {
      listener = next;
      return () => {
        listener = null;
      };
    },
  };
  return {
    host,
    sentinels,
    refuse: (value: boolean) => (refuse = value),
    /** The page hides (the browser drops the lock) and shows again. */
    async hideAndShow({ dropLock }: { dropLock: boolean }) {
      visible = false;
      if (dropLock) sentinels.at(-1)?.dispatchEvent(new Event('release'));
      listener?.();
      visible = true;
      listener?.();
      await vi.advanceTimersByTimeAsync(0);
    },
    listening: () => listener !== null,
  };
}

function fakeHost() {
  let loudness = 0.2;
  const track = { stop: vi.fn() };
  const stream = { getTracks: () => [track] } as unknown as MediaStream;
  const context = {
    createAnalyser: () => ({
      fftSize: 0,
      getFloatTimeDomainData(samples: Float32Array) {
        samples.fill(loudness);
      },
    }),
    createMediaStreamSource: () => ({ connect: vi.fn() }),
    close: vi.fn(async () => {}),
  };
  const wakeLock = fakeWakeLock();
  const getUserMedia = vi.fn(async () => stream);
  const host: RecorderHost = {
    getUserMedia,
    createAudioContext: () => context as unknown as AudioContext,
    MediaRecorder: FakeRecorder as unknown as MediaRecorderClass,
    wakeLock: wakeLock.host,
    now: () => Date.now(),
    setInterval: (run, ms) => setInterval(run, ms),
    clearInterval: (id) => clearInterval(id as ReturnType<typeof setInterval>),
  };
  return { host, track, context, wakeLock, getUserMedia, speak: (value: number) => (loudness = value) };
}

function collector() {
  const chunks: string[] = [];
  const segments: RecordedSegment[] = [];
  const levels: number[] = [];
  return {
    chunks,
    segments,
    levels,
    options: {
      onChunk: (segment: number, chunk: number) => chunks.push(`${segment}/${chunk}`),
      onSegment: (segment: RecordedSegment) => segments.push(segment),
      onLevel: (level: number) => levels.push(level),
    },
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  FakeRecorder.all = [];
  FakeRecorder.supported = new Set(['audio/mp4']);
  FakeRecorder.stopDelayMs = 0;
});

afterEach(() => {
  vi.useRealTimers();
});

describe('the segmenting recorder', () => {
  test.each([
    [['audio/webm;codecs=opus', 'audio/mp4'], 'audio/webm;codecs=opus', 'webm'],
    [['audio/mp4'], 'audio/mp4', 'mp4'],
  ])('with %j supported records %s', async (supported, mimeType, extension) => {
    FakeRecorder.supported = new Set(supported);
    const { host, getUserMedia } = fakeHost();
    const recorder = await startSegmentingRecorder(collector().options, host);
    expect([recorder.mimeType, recorder.extension]).toEqual([mimeType, extension]);
    expect(getUserMedia).toHaveBeenCalledWith({ audio: { channelCount: 1, echoCancellation: true, noiseSuppression: true } });
    expect(FakeRecorder.all[0].options).toEqual({ mimeType, audioBitsPerSecond: 32_000 });
    expect(FakeRecorder.all[0].timeslice).toBe(10_000);
    await recorder.stop();
  });

  test('cuts at the pause after the segment length and reports chunks and segments in order', async () => {
    const { host, speak } = fakeHost();
    const seen = collector();
    const recorder = await startSegmentingRecorder({ ...seen.options, segmentSeconds: 300 }, host);
    recorder.setLimits(20, 100);

    await vi.advanceTimersByTimeAsync(21_000);
    expect(seen.segments).toHaveLength(0);
    speak(0.001);
    // Quiet from the tick at 21.2 s: a second of it cuts at 22.2 s.
    await vi.advanceTimersByTimeAsync(1_000);
    expect(recorder.currentIndex).toBe(1);
    await vi.advanceTimersByTimeAsync(200);
    expect(recorder.currentIndex).toBe(2);
    expect(seen.segments).toEqual([{ index: 1, blob: expect.any(Blob), durationSeconds: 22 }]);
    expect(await seen.segments[0].blob.text()).toBe('r0b1r0b2r0b3');
    expect(seen.segments[0].blob.type).toBe('audio/mp4');
    expect(seen.chunks).toEqual(['1/1', '1/2', '1/3']);

    speak(0.2);
    await vi.advanceTimersByTimeAsync(5_000);
    expect([recorder.elapsedSeconds, recorder.segmentElapsedSeconds]).toEqual([27, 5]);
    await recorder.stop();
    expect(seen.segments.map((s) => [s.index, s.durationSeconds])).toEqual([
      [1, 22],
      [2, 5],
    ]);
    expect(seen.chunks).toEqual(['1/1', '1/2', '1/3', '2/1']);
    expect(seen.levels.at(-1)).toBeCloseTo(1);
  });

  test('reports the level as six times the loudness, at most 1', async () => {
    const { host, speak } = fakeHost();
    const seen = collector();
    const recorder = await startSegmentingRecorder(seen.options, host);
    speak(0.05);
    await vi.advanceTimersByTimeAsync(200);
    speak(0.5);
    await vi.advanceTimersByTimeAsync(200);
    expect(seen.levels[0]).toBeCloseTo(0.3);
    expect(seen.levels[1]).toBe(1);
    await recorder.stop();
  });

  test('paused time is neither counted nor cut', async () => {
    const { host, speak } = fakeHost();
    const seen = collector();
    const recorder = await startSegmentingRecorder(seen.options, host);
    recorder.setLimits(10, 100);
    await vi.advanceTimersByTimeAsync(8_000);
    recorder.pause();
    expect(FakeRecorder.all[0].state).toBe('paused');
    speak(0.001);
    await vi.advanceTimersByTimeAsync(30_000);
    expect([recorder.paused, recorder.currentIndex, recorder.elapsedSeconds]).toEqual([true, 1, 8]);
    recorder.resume();
    expect(FakeRecorder.all[0].state).toBe('recording');
    await vi.advanceTimersByTimeAsync(3_200);
    expect(recorder.currentIndex).toBe(2);
    // Quiet since just after resuming, so the cut comes as the segment reaches its 10 recorded seconds.
    expect(seen.segments[0].durationSeconds).toBe(10);
    await recorder.stop();
  });

  test('the last allowed segment runs until stop', async () => {
    const { host, speak } = fakeHost();
    const seen = collector();
    const recorder = await startSegmentingRecorder(seen.options, host);
    recorder.setLimits(5, 2);
    speak(0.001);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(recorder.currentIndex).toBe(2);
    await recorder.stop();
    expect(seen.segments.map((s) => [s.index, s.durationSeconds])).toEqual([
      [1, 5],
      [2, 55],
    ]);
  });

  test('stop waits for every stopped segment, frees the microphone once and ignores later pauses', async () => {
    const { host, track, context, wakeLock } = fakeHost();
    const seen = collector();
    FakeRecorder.stopDelayMs = 500;
    const recorder = await startSegmentingRecorder(seen.options, host);
    await vi.advanceTimersByTimeAsync(0);
    const stopping = recorder.stop();
    expect(recorder.stop()).toBe(stopping);
    let stopped = false;
    void stopping.then(() => (stopped = true));
    await vi.advanceTimersByTimeAsync(400);
    expect([stopped, seen.segments.length, track.stop.mock.calls.length]).toEqual([false, 0, 0]);
    await vi.advanceTimersByTimeAsync(100);
    expect(stopped).toBe(true);
    expect(seen.segments).toHaveLength(1);
    expect(track.stop).toHaveBeenCalledTimes(1);
    expect(context.close).toHaveBeenCalledTimes(1);
    expect(wakeLock.sentinels[0]).toHaveProperty('release');
    expect((wakeLock.sentinels[0] as unknown as { release: () => void }).release).toHaveBeenCalledTimes(1);
    expect(wakeLock.listening()).toBe(false);
    recorder.pause();
    expect(recorder.paused).toBe(false);
  });
});

describe('the wake lock while recording', () => {
  test('is asked for again whenever the page shows without one, and not while one is held', async () => {
    const { host, wakeLock } = fakeHost();
    const recorder = await startSegmentingRecorder(collector().options, host);
    await vi.advanceTimersByTimeAsync(0);
    expect(wakeLock.host.request).toHaveBeenCalledTimes(1);

    await wakeLock.hideAndShow({ dropLock: false });
    expect(wakeLock.host.request).toHaveBeenCalledTimes(1);
    await wakeLock.hideAndShow({ dropLock: true });
    expect(wakeLock.host.request).toHaveBeenCalledTimes(2);
    await wakeLock.hideAndShow({ dropLock: true });
    expect(wakeLock.host.request).toHaveBeenCalledTimes(3);
    await recorder.stop();
  });

  test('a refusal is ignored and asked again when the page shows', async () => {
    const { host, wakeLock } = fakeHost();
    wakeLock.refuse(true);
    const recorder = await startSegmentingRecorder(collector().options, host);
    await vi.advanceTimersByTimeAsync(0);
    wakeLock.refuse(false);
    await wakeLock.hideAndShow({ dropLock: false });
    expect(wakeLock.host.request).toHaveBeenCalledTimes(2);
    expect(wakeLock.sentinels).toHaveLength(1);
    await recorder.stop();
  });
});
