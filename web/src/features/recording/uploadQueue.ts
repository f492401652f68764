import type { SegmentUpload } from './recordingTypes';
import type { RecordedSegment } from './segmentingRecorder';

// Segments waiting to be uploaded, one at a time in order. A failed segment stays first and holds the others back
// until the next run, so that the server always receives the segments in index order.

export interface UploadQueueDeps {
  /** Uploads and registers one segment; throws on failure. */
  upload(segment: RecordedSegment): Promise<void>;
  /** Whether uploads may run now (the cloud recording exists). */
  ready(): boolean;
  mark(index: number, upload: SegmentUpload): void;
  failureText(error: unknown): string;
}

export interface UploadQueue {
  enqueue(segment: RecordedSegment): void;
  /** Runs until the queue is empty or an upload fails; a call during a run joins that run. Answers whether it emptied. */
  run(): Promise<boolean>;
  /** Waits for a run in progress, then runs again, so that segments queued meanwhile are uploaded too. */
  drain(): Promise<boolean>;
  /** Forgets every segment; a run in progress ends after its current upload without reporting. */
  clear(): void;
  readonly size: number;
}

export function createUploadQueue(deps: UploadQueueDeps): UploadQueue {
  let segments: RecordedSegment[] = [];
  let generation = 0;
  // The run in progress; its promise is set after the run's synchronous start.
  let current: { promise: Promise<boolean> } | null = null;

  async function runFrom(mine: number, slot: { promise: Promise<boolean> }): Promise<boolean> {
    try {
      while (segments.length > 0 && deps.ready()) {
        const segment = segments[0];
        deps.mark(segment.index, { state: 'uploading', error: null });
        try {
          await deps.upload(segment);
        } catch (error) {
          if (mine !== generation) return false;
          deps.mark(segment.index, { state: 'failed', error: deps.failureText(error) });
          return false;
        }
        if (mine !== generation) return false;
        segments = segments.filter((queued) => queued !== segment);
        deps.mark(segment.index, { state: 'done', error: null });
      }
      return segments.length === 0;
    } finally {
      // Cleared in the same turn the loop ends, so that a segment queued right after starts a new run.
      if (current === slot) current = null;
    }
  }

  const run = (): Promise<boolean> => {
    if (current) return current.promise;
    const slot = { promise: Promise.resolve(true) };
    current = slot;
    slot.promise = runFrom(generation, slot);
    return slot.promise;
  };

  return {
    enqueue(segment) {
      segments.push(segment);
      deps.mark(segment.index, { state: 'queued', error: null });
      void run();
    },
    run,
    async drain() {
      if (current) await current.promise;
      return run();
    },
    clear() {
      generation += 1;
      segments = [];
      current = null;
    },
    get size() {
      return segments.length;
    },
  };
}
