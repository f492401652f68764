import { isApiError, type CloudApi } from '@vemo/norvane-api';
import { createStore, type Store } from '../../shared/store';
import { MAX_UPLOAD_BYTES } from '../../shared/upload/formatTable';
import { SEGMENT_TOO_LARGE } from '../../shared/upload/uploads';
import type { ChunkStore } from './chunkStore';
import { finishWithCount } from './finishRecording';
import {
  INITIAL_RECORDING_SESSION,
  type CloudRecording,
  type ConfirmAnswer,
  type RecordingEngine,
  type RecordingSessionState,
  type SegmentUpload,
} from './recordingTypes';
import { DEFAULT_UPLOAD_FORMAT, formatOfFile, formatOfRecordedType, isAudioOrVideo, segmentFileName, type UploadFormat } from './segmentFiles';
import {
  DEFAULT_MAX_SEGMENTS,
  DEFAULT_SEGMENT_SECONDS,
  type RecordedSegment,
  type SegmentingOptions,
  type SegmentingRecorder,
} from './segmentingRecorder';
import { createUploadQueue } from './uploadQueue';

export const POLL_MS = 3_000;
export const CLOCK_MS = 1_000;

export const TEXTS = {
  startFailed: '无法开始录音',
  uploadFailed: '上传失败',
  notAllUploaded: '有录音段没传上去，重试后再结束',
  finishFailed: '结束录音失败',
  retryFailed: '重试失败',
  reextractFailed: '重新抽取失败',
  conflict: '核对内容已在别处更新，请检查后重新提交',
  confirmFailed: '创建案件失败',
  openFailed: '打开录音失败',
  notAudio: '请选择音频或视频文件',
} as const;

export type RecordingCalls = CloudApi['main']['intakeRecordings'];

export interface RecordingEngineDeps {
  api: RecordingCalls;
  /** Posts one segment to the object store and answers its file id. */
  uploadSegment(blob: Blob, fileName: string, contentType: string): Promise<string>;
  chunks: ChunkStore;
  startRecorder(options: SegmentingOptions): Promise<SegmentingRecorder>;
  message(error: unknown, fallback: string): string;
  setInterval?: (run: () => void, ms: number) => unknown;
  clearInterval?: (id: unknown) => void;
}

interface HeldChunk {
  segmentIndex: number;
  chunkIndex: number;
  blob: Blob;
}

const FINAL_PHASES = { ready: 'ready', confirmed: 'ready', failed: 'failed' } as const;

export function createRecordingEngine(deps: RecordingEngineDeps): { engine: RecordingEngine; state: Store<RecordingSessionState> } {
  const { api, chunks, message } = deps;
  const every = deps.setInterval ?? ((run, ms) => setInterval(run, ms));
  const cancel = deps.clearInterval ?? ((id) => clearInterval(id as ReturnType<typeof setInterval>));

  const state = createStore<RecordingSessionState>(INITIAL_RECORDING_SESSION);
  const merge = (fields: Partial<RecordingSessionState>) => state.set((current) => ({ ...current, ...fields }));
  const markUpload = (index: number, upload: SegmentUpload) =>
    state.set((current) => ({ ...current, uploads: { ...current.uploads, [index]: upload } }));

  let recorder: SegmentingRecorder | null = null;
  let format: UploadFormat = DEFAULT_UPLOAD_FORMAT;
  let lastLevel = 0;
  let pollTimer: unknown = null;
  let clockTimer: unknown = null;
  // Moves with every start, open, upload and reset: answers for an abandoned session are dropped.
  let session = 0;
  // Chunks recorded before the cloud recording exists; the first holds the container header.
  let heldChunks: HeldChunk[] = [];

  const currentId = () => state.get().recordingId;

  async function uploadOne(segment: RecordedSegment): Promise<void> {
    const id = currentId();
    if (!id) throw new Error(TEXTS.uploadFailed);
    const fileId = await deps.uploadSegment(segment.blob, segmentFileName(id, segment.index, format.extension), format.contentType);
    const body = segment.durationSeconds === undefined ? { index: segment.index, fileId } : { index: segment.index, fileId, durationSeconds: segment.durationSeconds };
    await api.addSegment(id, body);
    await chunks.deleteSegment(id, segment.index).catch(() => {});
  }

  const queue = createUploadQueue({
    upload: uploadOne,
    ready: () => currentId() !== null,
    mark: markUpload,
    failureText: (error) => message(error, TEXTS.uploadFailed),
  });

  function enqueue(segment: RecordedSegment) {
    merge({ localCount: Math.max(state.get().localCount, segment.index) });
    queue.enqueue(segment);
  }

  function stopPolling() {
    if (pollTimer !== null) cancel(pollTimer);
    pollTimer = null;
  }

  function stopClock() {
    if (clockTimer !== null) cancel(clockTimer);
    clockTimer = null;
  }

  function apply(recording: CloudRecording) {
    const phase = FINAL_PHASES[recording.status as keyof typeof FINAL_PHASES];
    merge(phase ? { recording, phase } : { recording });
    if (phase) stopPolling();
  }

  function startPolling() {
    stopPolling();
    const id = currentId();
    if (!id) return;
    pollTimer = every(() => {
      api
        .get(id)
        .then((answer) => {
          if (currentId() === id) apply(answer as CloudRecording);
        })
        .catch(() => {});
    }, POLL_MS);
  }

  function startClock() {
    stopClock();
    clockTimer = every(() => {
      if (recorder) merge({ elapsed: recorder.elapsedSeconds, segmentElapsed: recorder.segmentElapsedSeconds });
    }, CLOCK_MS);
  }

  function begin(fields: Partial<RecordingSessionState>): number {
    session += 1;
    queue.clear();
    heldChunks = [];
    state.set({ ...INITIAL_RECORDING_SESSION, ...fields });
    return session;
  }

  function storeChunk(id: string, chunk: HeldChunk) {
    chunks.put(id, chunk.segmentIndex, chunk.chunkIndex, chunk.blob).catch(() => {});
  }

  async function finish(): Promise<void> {
    const mine = session;
    const id = currentId();
    const emptied = await queue.drain();
    if (mine !== session) return;
    if (!emptied || !id) {
      merge({ error: TEXTS.notAllUploaded });
      return;
    }
    try {
      const answer = await finishWithCount((body) => api.finish(id, body), state.get().localCount);
      if (mine !== session) return;
      apply(answer);
      if (answer.status === 'processing') merge({ phase: 'processing' });
      merge({ error: null });
      if (!(answer.status in FINAL_PHASES)) startPolling();
    } catch (error) {
      if (mine === session) merge({ error: message(error, TEXTS.finishFailed) });
    }
  }

  // A retry or re-extraction of the current recording: busy meanwhile, its failure shown with the fallback.
  async function busy(fallback: string, work: (id: string) => Promise<void>): Promise<void> {
    const id = currentId();
    merge({ busy: true, error: null });
    try {
      if (!id) throw new Error(fallback);
      await work(id);
    } catch (error) {
      merge({ error: message(error, fallback) });
    } finally {
      merge({ busy: false });
    }
  }

  const engine: RecordingEngine = {
    async start(targetMatterId) {
      if (state.get().phase !== 'idle') return;
      const mine = begin({ phase: 'starting' });
      let started: SegmentingRecorder | null = null;
      try {
        started = await deps.startRecorder({
          onSegment: (segment) => {
            if (mine === session) enqueue(segment);
          },
          onChunk: (segmentIndex, chunkIndex, blob) => {
            if (mine !== session) return;
            const id = currentId();
            if (id) storeChunk(id, { segmentIndex, chunkIndex, blob });
            else heldChunks.push({ segmentIndex, chunkIndex, blob });
          },
          onLevel: (level) => {
            lastLevel = level;
          },
        });
        if (mine !== session) {
          await started.stop().catch(() => {});
          return;
        }
        recorder = started;
        format = { contentType: formatOfRecordedType(started.mimeType).contentType, extension: started.extension };
        const created = (await api.create({ matterId: targetMatterId })) as CloudRecording;
        if (mine !== session) return;
        started.setLimits(created.segmentSeconds ?? DEFAULT_SEGMENT_SECONDS, created.maxSegments ?? DEFAULT_MAX_SEGMENTS);
        merge({ phase: 'recording', recordingId: created.id, recording: created });
        for (const chunk of heldChunks) storeChunk(created.id, chunk);
        heldChunks = [];
        startClock();
        startPolling();
        // A segment cut before the recording existed waits in the queue.
        if (queue.size > 0) void queue.run();
      } catch (error) {
        if (mine !== session) return;
        recorder = null;
        begin({ error: message(error, TEXTS.startFailed) });
        await started?.stop().catch(() => {});
      }
    },

    pause() {
      if (state.get().phase !== 'recording' || !recorder) return;
      recorder.pause();
      merge({ paused: true });
    },

    resume() {
      if (state.get().phase !== 'recording' || !recorder) return;
      recorder.resume();
      merge({ paused: false });
    },

    async stopRecording() {
      const active = recorder;
      if (state.get().phase !== 'recording' || !active) return;
      recorder = null;
      stopClock();
      merge({ phase: 'uploading', paused: false, error: null, elapsed: active.elapsedSeconds, segmentElapsed: active.segmentElapsedSeconds });
      await active.stop().catch(() => {});
      await finish();
    },

    async retryUpload() {
      if (state.get().phase !== 'uploading') return;
      merge({ error: null });
      await finish();
    },

    async retry(segmentIndex) {
      await busy(TEXTS.retryFailed, async (id) => {
        if (segmentIndex === undefined) apply((await api.retry(id)) as CloudRecording);
        else await api.retrySegment(id, segmentIndex);
        if (state.get().phase !== 'ready') merge({ phase: 'processing' });
        startPolling();
      });
    },

    async reextract(caseType, role) {
      await busy(TEXTS.reextractFailed, async (id) => {
        const version = state.get().recording?.version ?? 0;
        apply((await api.reextract(id, { caseType, role, version })) as CloudRecording);
        merge({ phase: 'processing' });
        startPolling();
      });
    },

    async confirm(body) {
      const id = currentId();
      merge({ busy: true, error: null });
      try {
        if (!id) throw new Error(TEXTS.confirmFailed);
        const answer = (await api.confirm(id, { ...body, version: state.get().recording?.version ?? 0 })) as ConfirmAnswer;
        await chunks.deleteRecording(id).catch(() => {});
        return answer;
      } catch (error) {
        if (id && isApiError(error) && error.code === 'RECORDING_CONFLICT') {
          try {
            const current = (await api.get(id)) as CloudRecording;
            if (currentId() === id) apply(current);
          } catch {
            // The conflict text below still tells what to do.
          }
          merge({ error: TEXTS.conflict });
        } else {
          merge({ error: message(error, TEXTS.confirmFailed) });
        }
        throw error;
      } finally {
        merge({ busy: false });
      }
    },

    async discard() {
      const id = currentId();
      if (id) {
        await api.discard(id);
        await chunks.deleteRecording(id).catch(() => {});
      }
      engine.reset();
    },

    async open(recordingId) {
      if (state.get().phase !== 'idle') return;
      const mine = begin({ phase: 'starting', recordingId });
      try {
        const recording = (await api.get(recordingId)) as CloudRecording;
        if (mine !== session) return;
        if (recording.status !== 'recording') {
          merge({ phase: 'processing' });
          apply(recording);
          if (recording.status === 'processing') startPolling();
          return;
        }
        const onServer = (recording.segments ?? []).map((segment) => segment.index);
        const local = await chunks.segmentIndexes(recordingId);
        if (mine !== session) return;
        const uploads: Record<number, SegmentUpload> = {};
        for (const index of onServer) uploads[index] = { state: 'done', error: null };
        merge({ phase: 'uploading', recording, uploads });
        for (const index of local) {
          if (onServer.includes(index)) continue;
          const blob = await chunks.rebuildSegment(recordingId, index);
          if (mine !== session) return;
          if (!blob || blob.size === 0) continue;
          format = formatOfRecordedType(blob.type);
          enqueue({ index, blob });
        }
        merge({ localCount: Math.max(0, ...onServer, ...local) });
        await finish();
      } catch (error) {
        if (mine === session) begin({ error: message(error, TEXTS.openFailed) });
      }
    },

    async uploadFile(file, targetMatterId) {
      if (state.get().phase !== 'idle') return;
      if (!isAudioOrVideo(file)) {
        merge({ error: TEXTS.notAudio });
        return;
      }
      // Checked before the cloud recording is made, so that a refused file leaves no empty recording behind.
      if (!(file.size > 0) || file.size > MAX_UPLOAD_BYTES) {
        merge({ error: SEGMENT_TOO_LARGE });
        return;
      }
      const mine = begin({ phase: 'starting' });
      try {
        const created = (await api.create({ matterId: targetMatterId })) as CloudRecording;
        if (mine !== session) return;
        format = formatOfFile(file);
        merge({ phase: 'uploading', recordingId: created.id, recording: created });
        enqueue({ index: 1, blob: file });
        await finish();
      } catch (error) {
        if (mine === session) begin({ error: message(error, TEXTS.uploadFailed) });
      }
    },

    reset() {
      const active = recorder;
      recorder = null;
      stopPolling();
      stopClock();
      begin({});
      lastLevel = 0;
      active?.stop().catch(() => {});
    },

    clearError() {
      merge({ error: null });
    },

    localRecordingIds: () => chunks.recordingIds().catch(() => []),

    level: () => lastLevel,

    audioUrl(segmentIndex) {
      const id = currentId();
      if (!id) return Promise.reject(new Error('no recording is open'));
      return api.audioUrl(id, segmentIndex);
    },
  };

  return { engine, state };
}
