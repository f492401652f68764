import type { CloudApi, DocumentViewRecord, RenderMode, SectionPatch } from '@vemo/norvane-api';
import { isApiError } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { DraftingRunEvent } from '../../shared/runs/draftingRunEvents';
import { createStore } from '../../shared/store';
import { readDocumentView } from './documentView';

export const POLL_INTERVAL_MS = 2_500;
export const POLL_LIMIT_MS = 300_000;

export const LOAD_FAILED = '文书加载失败';
export const START_FAILED = '起草启动失败';
export const REVISE_FAILED = '改写启动失败';
export const STOP_FAILED = '停止失败';
export const RENAME_FAILED = '改名失败';
export const SAVE_FAILED = '保存失败';
export const STATUS_FAILED = '状态流转失败';
export const RESTORE_FAILED = '回滚失败';
export const CONVERT_FAILED = '转换失败';
const LOSSY_CODE = 'CONVERSION_LOSSY';

export interface StreamState {
  /** Section key → the text received so far for a section being written. */
  streaming: Record<string, string>;
  stage: string | null;
  progress: { index: number; total: number } | null;
}

export const EMPTY_STREAM: StreamState = { streaming: {}, stage: null, progress: null };

/** The rewrite review's side: what the controller asks of it around a revise; its values stay opaque here. */
export interface RewriteReviewer<Snapshot, Review> {
  /** The snapshot of a section before its rewrite, or null when the section cannot be reviewed. */
  snapshot(view: DocumentViewRecord, sectionKey: string): Snapshot | null;
  /** What a finished run means for a pending snapshot. */
  evaluate(snapshot: Snapshot, view: DocumentViewRecord): ReviewOutcome<Review>;
  /** The section write that keeps the chosen changes, or null when every change was taken (nothing to save). */
  decide(review: Review, decisions: readonly boolean[]): { section: SectionPatch; changeSummary: string } | null;
}

export type ReviewOutcome<Review> =
  | { outcome: 'wait' }
  | { outcome: 'drop' }
  | { outcome: 'notice'; text: string }
  | { outcome: 'open'; review: Review };

export interface DocumentState<Review = unknown> {
  view: DocumentViewRecord | null;
  stream: StreamState;
  loading: boolean;
  error: string | null;
  review: Review | null;
  notice: string | null;
}

type Main = CloudApi['main']['documents'];

export interface DocumentCalls {
  get: Main['get'];
  patch: Main['patch'];
  patchSections: Main['patchSections'];
  redraft: Main['redraft'];
  revise: Main['revise'];
  convert: Main['convert'];
  changeStatus: Main['changeStatus'];
  restore: Main['restore'];
  stopRun: CloudApi['ai']['documents']['stopRun'];
  /** Reads a drafting run's events until the stream ends or the signal aborts. */
  readEvents: (documentId: string, runId: string, options: { signal: AbortSignal; onEvent: (event: DraftingRunEvent) => void }) => Promise<unknown>;
}

export interface DocumentControllerDeps<Snapshot, Review> {
  documentId: string;
  calls: DocumentCalls;
  reviewer?: RewriteReviewer<Snapshot, Review>;
}

/** requested and running are the live drafting states. */
export const isLive = (status: string | null | undefined): boolean => status === 'requested' || status === 'running';

export const isBusy = (view: DocumentViewRecord | null): boolean => isLive(view?.drafting?.status);

/** Still the bare template skeleton: nothing written by the AI, and no run live or completed. */
export function isUntouched(view: DocumentViewRecord | null): boolean {
  if (!view) return false;
  const status = view.drafting?.status;
  return !view.version.sections.some((section) => section.generatedBy) && !isLive(status) && status !== 'completed';
}

/** One stream event folded into the live texts, stage and progress. */
export function foldEvent(stream: StreamState, event: DraftingRunEvent): StreamState {
  switch (event.type) {
    case 'stage.updated':
      return { ...stream, stage: event.stage };
    case 'section.started':
      return {
        ...stream,
        progress: { index: event.index, total: event.total },
        streaming: { ...stream.streaming, [event.sectionKey]: '' },
      };
    case 'section.delta':
      return { ...stream, streaming: { ...stream.streaming, [event.sectionKey]: (stream.streaming[event.sectionKey] ?? '') + event.text } };
    case 'section.finalized': {
      const key = typeof event.section.key === 'string' ? event.section.key : null;
      if (key === null || !(key in stream.streaming)) return stream;
      const { [key]: _done, ...rest } = stream.streaming;
      return { ...stream, streaming: rest };
    }
    case 'document.finalized':
    case 'run.finished':
      return { ...stream, streaming: {} };
    default:
      return stream;
  }
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** The page error of a run that a poll saw fail: the code in full-width parentheses when there is one. */
export function failedRunError(view: DocumentViewRecord): string {
  const code = view.drafting?.error?.code;
  return code ? `起草失败（${code}）` : '起草失败';
}

/**
 * One open document: its view, the drafting run followed by stream and by polling (one of each at most, a newer
 * one ending the older), the writes, and the rewrite review around a revise.
 */
export function createDocumentController<Snapshot = unknown, Review = unknown>({
  documentId,
  calls,
  reviewer,
}: DocumentControllerDeps<Snapshot, Review>) {
  const state = createStore<DocumentState<Review>>({ view: null, stream: EMPTY_STREAM, loading: false, error: null, review: null, notice: null });
  const merge = (fields: Partial<DocumentState<Review>>) => state.set((current) => ({ ...current, ...fields }));

  let generation = 0;
  let streamAbort: AbortController | null = null;
  let snapshot: Snapshot | null = null;
  let closed = false;

  function endStream(): void {
    streamAbort?.abort();
    streamAbort = null;
  }

  function follow(runId: string): void {
    endStream();
    const abort = new AbortController();
    streamAbort = abort;
    calls
      .readEvents(documentId, runId, {
        signal: abort.signal,
        onEvent: (event) => {
          if (streamAbort === abort) state.set((current) => ({ ...current, stream: foldEvent(current.stream, event) }));
        },
      })
      // Polling covers a stream that fails.
      .catch(() => undefined);
  }

  function finish(view: DocumentViewRecord): void {
    endStream();
    merge({ stream: EMPTY_STREAM });
    if (snapshot !== null && reviewer) {
      const result = reviewer.evaluate(snapshot, view);
      if (result.outcome !== 'wait') snapshot = null;
      if (result.outcome === 'notice') merge({ notice: result.text });
      if (result.outcome === 'open') merge({ review: result.review });
    }
    if (view.drafting?.status === 'failed') merge({ error: failedRunError(view) });
  }

  async function poll(): Promise<void> {
    generation += 1;
    const mine = generation;
    const started = Date.now();
    while (Date.now() - started < POLL_LIMIT_MS) {
      await wait(POLL_INTERVAL_MS);
      if (mine !== generation) return;
      const view = await calls.get(documentId).then(readDocumentView, () => null);
      if (mine !== generation) return;
      if (!view) continue;
      merge({ view });
      if (!isBusy(view)) {
        generation += 1;
        finish(view);
        return;
      }
    }
  }

  function apply(view: DocumentViewRecord): void {
    merge({ view });
    if (!isBusy(view) || closed) return;
    merge({ stream: EMPTY_STREAM });
    void poll();
    const runId = view.drafting?.runId;
    if (runId) follow(runId);
  }

  async function load(): Promise<void> {
    const view = readDocumentView(await calls.get(documentId));
    if (!closed) apply(view);
  }

  const fail = (error: unknown, fallback: string) => merge({ error: userMessage(error, fallback) });

  /** A write answered by a new view, taken as it is; false without a loaded view or on failure. */
  async function simpleWrite(send: (version: number) => Promise<unknown>, fallback: string): Promise<boolean> {
    const current = state.get().view;
    if (!current) return false;
    merge({ error: null });
    try {
      merge({ view: readDocumentView(await send(current.document.version)) });
      return true;
    } catch (error) {
      fail(error, fallback);
      return false;
    }
  }

  return {
    state,
    documentId,

    async open(): Promise<void> {
      merge({ loading: true, error: null });
      try {
        await load();
      } catch (error) {
        fail(error, LOAD_FAILED);
      } finally {
        merge({ loading: false });
      }
    },

    async reload(): Promise<void> {
      try {
        await load();
      } catch (error) {
        fail(error, LOAD_FAILED);
      }
    },

    /** 开始起草 / 重新起草: the instructions go only when given. */
    async start(instructions?: string): Promise<void> {
      const current = state.get().view;
      if (!current) return;
      merge({ error: null });
      try {
        const body = instructions ? { version: current.document.version, instructions } : { version: current.document.version };
        await calls.redraft(documentId, body);
        await load();
      } catch (error) {
        fail(error, START_FAILED);
      }
    },

    async revise(sectionKey: string, instruction: string): Promise<boolean> {
      const current = state.get().view;
      if (!current) return false;
      snapshot = reviewer ? reviewer.snapshot(current, sectionKey) : null;
      merge({ review: null, error: null });
      try {
        await calls.revise(documentId, sectionKey, { version: current.document.version, instruction });
        await load();
        return true;
      } catch (error) {
        fail(error, REVISE_FAILED);
        return false;
      }
    },

    async stop(): Promise<void> {
      const runId = state.get().view?.drafting?.runId;
      if (!runId) return;
      try {
        await calls.stopRun(documentId, runId);
        await load();
      } catch (error) {
        fail(error, STOP_FAILED);
      }
    },

    rename: (title: string) => simpleWrite((version) => calls.patch(documentId, { title, version }), RENAME_FAILED),

    saveSections: (sections: SectionPatch[], changeSummary?: string) =>
      simpleWrite(
        (version) => calls.patchSections(documentId, changeSummary === undefined ? { version, sections } : { version, sections, changeSummary }),
        SAVE_FAILED,
      ),

    setStatus: (status: string) => simpleWrite((version) => calls.changeStatus(documentId, { version, status }), STATUS_FAILED),

    restore: (versionNo: number) => simpleWrite((version) => calls.restore(documentId, versionNo, version), RESTORE_FAILED),

    /** True when converted, "lossy" when hand edits would be lost and nothing was changed, false on failure. */
    async convert(to: RenderMode, acknowledgeLoss = false): Promise<boolean | 'lossy'> {
      const current = state.get().view;
      if (!current) return false;
      merge({ error: null });
      try {
        const version = current.document.version;
        const view = await calls.convert(documentId, acknowledgeLoss ? { version, to, acknowledgeLoss: true } : { version, to });
        merge({ view: readDocumentView(view) });
        return true;
      } catch (error) {
        if (isApiError(error) && error.code === LOSSY_CODE) return 'lossy';
        fail(error, CONVERT_FAILED);
        return false;
      }
    },

    /** Keeps the chosen changes of the open review; true once closed (saved, or nothing to save). */
    async applyReview(decisions: readonly boolean[]): Promise<boolean> {
      const review = state.get().review;
      if (review === null || !reviewer) return false;
      const write = reviewer.decide(review, decisions);
      if (write === null) {
        merge({ review: null });
        return true;
      }
      const saved = await simpleWrite(
        (version) => calls.patchSections(documentId, { version, sections: [write.section], changeSummary: write.changeSummary }),
        SAVE_FAILED,
      );
      if (saved) merge({ review: null });
      return saved;
    },

    dismissReview: () => merge({ review: null }),
    clearNotice: () => merge({ notice: null }),
    clearError: () => merge({ error: null }),

    /** Leaving the page: the stream is aborted and the poll loop ends. */
    dispose(): void {
      closed = true;
      generation += 1;
      endStream();
    },
  };
}

export type DocumentController<Snapshot = unknown, Review = unknown> = ReturnType<typeof createDocumentController<Snapshot, Review>>;
