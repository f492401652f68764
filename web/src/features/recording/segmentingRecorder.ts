import { CUT_GRACE_MS, decideCut, nextSilenceSince } from './cutRule';
import { browserWakeLockHost, holdWakeLock, type WakeLockHost } from './wakeLock';

// Records the microphone as a row of segments, each its own playable file, cut at a pause in speech once it has
// its length. Every 10-second data block is handed out as it arrives, so that it can be kept on this computer.

export const LEVEL_TICK_MS = 200;
export const ANALYSER_SIZE = 2_048;
export const CHUNK_INTERVAL_MS = 10_000;
export const AUDIO_BITS_PER_SECOND = 32_000;
export const DEFAULT_SEGMENT_SECONDS = 300;
export const DEFAULT_MAX_SEGMENTS = 100;

const PREFERRED_TYPE = 'audio/webm;codecs=opus';
const FALLBACK_TYPE = 'audio/mp4';

export interface RecordedSegment {
  index: number;
  blob: Blob;
  durationSeconds?: number;
}

export interface SegmentingOptions {
  segmentSeconds?: number;
  maxSegments?: number;
  cutGraceMs?: number;
  chunkIntervalMs?: number;
  onChunk(segmentIndex: number, chunkIndex: number, blob: Blob): void;
  onSegment(segment: RecordedSegment): void;
  onLevel(level: number): void;
}

export interface SegmentingRecorder {
  readonly mimeType: string;
  readonly extension: string;
  readonly paused: boolean;
  readonly currentIndex: number;
  readonly elapsedSeconds: number;
  readonly segmentElapsedSeconds: number;
  readonly segmentSeconds: number;
  pause(): void;
  resume(): void;
  setLimits(segmentSeconds: number, maxSegments: number): void;
  /** Once: ends the last segment and resolves when every segment has been reported and the microphone is free. */
  stop(): Promise<void>;
}

export type MediaRecorderClass = {
  new (stream: MediaStream, options?: MediaRecorderOptions): MediaRecorder;
  isTypeSupported(type: string): boolean;
};

/** What the recorder takes from the browser; tests give their own. */
export interface RecorderHost {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>;
  createAudioContext(): AudioContext;
  MediaRecorder: MediaRecorderClass;
  wakeLock: WakeLockHost | null;
  now(): number;
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(id: unknown): void;
}

export function browserRecorderHost(): RecorderHost {
  return {
    getUserMedia: (constraints) => navigator.mediaDevices.getUserMedia(constraints),
    createAudioContext: () => new AudioContext(),
    MediaRecorder,
    wakeLock: browserWakeLockHost(),
    now: () => performance.now(),
    setInterval: (run, ms) => setInterval(run, ms),
    clearInterval: (id) => clearInterval(id as ReturnType<typeof setInterval>),
  };
}

export function recordingFormat(recorder: MediaRecorderClass): { mimeType: string; extension: string } {
  return recorder.isTypeSupported(PREFERRED_TYPE) ? { mimeType: PREFERRED_TYPE, extension: 'webm' } : { mimeType: FALLBACK_TYPE, extension: 'mp4' };
}

function rootMeanSquare(samples: Float32Array): number {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  return Math.sqrt(sum / samples.length);
}

// A stopwatch of recorded time: paused time is not counted.
function stopwatch(now: () => number) {
  let counted = 0;
  let runningSince: number | null = now();
  return {
    ms: () => counted + (runningSince === null ? 0 : now() - runningSince),
    pause() {
      if (runningSince === null) return;
      counted += now() - runningSince;
      runningSince = null;
    },
    resume() {
      runningSince ??= now();
    },
  };
}

export async function startSegmentingRecorder(options: SegmentingOptions, host: RecorderHost = browserRecorderHost()): Promise<SegmentingRecorder> {
  const { mimeType, extension } = recordingFormat(host.MediaRecorder);
  const graceMs = options.cutGraceMs ?? CUT_GRACE_MS;
  const chunkIntervalMs = options.chunkIntervalMs ?? CHUNK_INTERVAL_MS;
  let segmentSeconds = options.segmentSeconds ?? DEFAULT_SEGMENT_SECONDS;
  let maxSegments = options.maxSegments ?? DEFAULT_MAX_SEGMENTS;

  const stream = await host.getUserMedia({ audio: { channelCount: 1, echoCancellation: true, noiseSuppression: true } });
  let context: AudioContext;
  let analyser: AnalyserNode;
  try {
    context = host.createAudioContext();
    analyser = context.createAnalyser();
    analyser.fftSize = ANALYSER_SIZE;
    context.createMediaStreamSource(stream).connect(analyser);
  } catch (reason) {
    stream.getTracks().forEach((track) => track.stop());
    throw reason;
  }
  const wakeLock = holdWakeLock(host.wakeLock);

  let index = 0;
  let totalMs = 0;
  let paused = false;
  let stopping: Promise<void> | null = null;
  let silenceSince: number | null = null;
  let lengthReachedAt: number | null = null;
  // Segments stopped but not yet reported.
  const reporting = new Set<Promise<void>>();

  function startSegment() {
    index += 1;
    const segmentIndex = index;
    const recorder = new host.MediaRecorder(stream, { mimeType, audioBitsPerSecond: AUDIO_BITS_PER_SECOND });
    const blocks: Blob[] = [];
    recorder.ondataavailable = (event) => {
      if (!event.data || event.data.size === 0) return;
      blocks.push(event.data);
      options.onChunk(segmentIndex, blocks.length, event.data);
    };
    const clock = stopwatch(host.now);
    const report = (recordedMs: number) => {
      const blob = new Blob(blocks, { type: mimeType });
      if (blob.size > 0) options.onSegment({ index: segmentIndex, blob, durationSeconds: Math.max(1, Math.round(recordedMs / 1_000)) });
    };
    return { recorder, clock, report, start: () => recorder.start(chunkIntervalMs) };
  }

  let live = startSegment();
  live.start();

  function stopSegment(segment: typeof live, recordedMs: number) {
    const reported = new Promise<void>((resolve) => {
      let finished = false;
      // An error is followed by a stop event in some browsers: report once.
      const finish = () => {
        if (finished) return;
        finished = true;
        segment.recorder.onstop = null;
        segment.recorder.onerror = null;
        reporting.delete(reported);
        segment.report(recordedMs);
        resolve();
      };
      if (segment.recorder.state === 'inactive') {
        queueMicrotask(finish);
        return;
      }
      segment.recorder.onstop = finish;
      segment.recorder.onerror = finish;
      segment.recorder.stop();
    });
    reporting.add(reported);
  }

  function cut() {
    const previous = live;
    const recordedMs = previous.clock.ms();
    totalMs += recordedMs;
    silenceSince = null;
    lengthReachedAt = null;
    live = startSegment();
    live.start();
    stopSegment(previous, recordedMs);
  }

  const samples = new Float32Array(ANALYSER_SIZE);
  const tick = host.setInterval(() => {
    analyser.getFloatTimeDomainData(samples);
    const rms = rootMeanSquare(samples);
    options.onLevel(Math.min(1, 6 * rms));
    if (paused || stopping) return;
    const now = host.now();
    silenceSince = nextSilenceSince(rms, silenceSince, now);
    const decision = decideCut({
      segmentElapsedMs: live.clock.ms(),
      silenceSince,
      lengthReachedAt,
      now,
      segmentIndex: index,
      maxSegments,
      segmentSeconds,
      graceMs,
    });
    lengthReachedAt = decision.lengthReachedAt;
    if (decision.cut) cut();
  }, LEVEL_TICK_MS);

  async function stopAll(): Promise<void> {
    host.clearInterval(tick);
    const recordedMs = live.clock.ms();
    live.clock.pause();
    totalMs += recordedMs;
    stopSegment(live, recordedMs);
    await Promise.all([...reporting]);
    stream.getTracks().forEach((track) => track.stop());
    await context.close().catch(() => {});
    await wakeLock.release().catch(() => {});
  }

  return {
    mimeType,
    extension,
    get paused() {
      return paused;
    },
    get currentIndex() {
      return index;
    },
    get elapsedSeconds() {
      return Math.floor((totalMs + (stopping ? 0 : live.clock.ms())) / 1_000);
    },
    get segmentElapsedSeconds() {
      return Math.floor(live.clock.ms() / 1_000);
    },
    get segmentSeconds() {
      return segmentSeconds;
    },
    pause() {
      if (stopping || paused) return;
      paused = true;
      live.clock.pause();
      if (live.recorder.state === 'recording') live.recorder.pause();
    },
    resume() {
      if (stopping || !paused) return;
      paused = false;
      silenceSince = null;
      live.clock.resume();
      if (live.recorder.state === 'paused') live.recorder.resume();
    },
    setLimits(seconds, max) {
      segmentSeconds = seconds;
      maxSegments = max;
    },
    stop() {
      stopping ??= stopAll();
      return stopping;
    },
  };
}
