import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import type { DraftingRunEvent } from '../../shared/runs/draftingRunEvents';
import {
  createDocumentController,
  foldEvent,
  EMPTY_STREAM,
  isUntouched,
  POLL_INTERVAL_MS,
  POLL_LIMIT_MS,
  type DocumentCalls,
  type RewriteReviewer,
} from './documentController';
import { readDocumentView } from './documentView';

interface ViewOptions {
  status?: string;
  runId?: string | null;
  error?: string | null;
  versionNo?: number;
  generatedBy?: string | null;
  docStatus?: string;
}

function view({ status = 'completed', runId = 'run-1', error = null, versionNo = 2, generatedBy = 'assembler', docStatus = 'draft' }: ViewOptions = {}) {
  return {
    document: { id: 'd1', title: '起诉状', form: 'complaint', stance: 'claimant', renderMode: 'elements', status: docStatus, currentVersionNo: versionNo, version: versionNo },
    version: { versionNo, sections: [{ key: 'facts', title: '事实与理由', content: { kind: 'prose', text: '甲' }, locked: false, generatedBy }] },
    drafting: { status, runId, error: error ? { code: error } : null },
    template: null,
  };
}

type Feed = (event: DraftingRunEvent) => void;

function fakeCalls(first: unknown) {
  let current: unknown = first;
  const feeds: Feed[] = [];
  const signals: AbortSignal[] = [];
  const calls = {
    get: vi.fn(async () => current),
    patch: vi.fn(async () => current),
    patchSections: vi.fn(async () => current),
    redraft: vi.fn(async () => undefined),
    revise: vi.fn(async () => undefined),
    convert: vi.fn(async () => current),
    changeStatus: vi.fn(async () => current),
    restore: vi.fn(async () => current),
    stopRun: vi.fn(async () => undefined),
    readEvents: vi.fn((_d: string, _r: string, options: { signal: AbortSignal; onEvent: Feed }) => {
      feeds.push(options.onEvent);
      signals.push(options.signal);
      return new Promise<boolean>(() => undefined);
    }),
  };
  return {
    calls: calls as unknown as DocumentCalls & typeof calls,
    feeds,
    signals,
    serve: (next: unknown) => {
      current = next;
    },
  };
}

const tick = () => vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);

describe('following a drafting run', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test('a live document opens the stream and polls until a poll sees it completed', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    expect(fake.calls.readEvents).toHaveBeenCalledWith('d1', 'run-1', expect.anything());
    expect(fake.calls.get).toHaveBeenCalledTimes(1);

    await tick();
    expect(fake.calls.get).toHaveBeenCalledTimes(2);
    fake.serve(view({ status: 'completed', versionNo: 3 }));
    await tick();
    expect(controller.state.get().view?.version.versionNo).toBe(3);
    expect(fake.signals[0].aborted).toBe(true);

    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 10);
    expect(fake.calls.get).toHaveBeenCalledTimes(3);
    expect(controller.state.get().error).toBeNull();
  });

  test('a run live past 300 s leaves the last view busy and polls no more', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    await vi.advanceTimersByTimeAsync(POLL_LIMIT_MS);
    const polls = fake.calls.get.mock.calls.length;
    expect(polls).toBeGreaterThan(100);
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 20);
    expect(fake.calls.get).toHaveBeenCalledTimes(polls);
    expect(controller.state.get().view?.drafting?.status).toBe('running');
  });

  test('failed polls count as no answer and the loop goes on', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    fake.calls.get.mockRejectedValueOnce(new Error('offline'));
    await tick();
    expect(controller.state.get().error).toBeNull();
    fake.serve(view({ status: 'completed', versionNo: 5 }));
    await tick();
    expect(controller.state.get().view?.version.versionNo).toBe(5);
  });

  test('a poll that sees LLM_TIMEOUT sets the page error with the code; opening that document later does not', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    fake.serve(view({ status: 'failed', error: 'LLM_TIMEOUT' }));
    await tick();
    expect(controller.state.get().error).toBe('起草失败（LLM_TIMEOUT）');

    const later = createDocumentController({ documentId: 'd1', calls: fakeCalls(view({ status: 'failed', error: 'LLM_TIMEOUT' })).calls });
    await later.open();
    expect(later.state.get().error).toBeNull();
    expect(later.state.get().view?.drafting?.status).toBe('failed');
  });

  test('leaving the page aborts the stream and ends the loop', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    controller.dispose();
    expect(fake.signals[0].aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 4);
    expect(fake.calls.get).toHaveBeenCalledTimes(1);
  });

  test('stream events feed the live texts; run.finished clears them while the sections wait for the next poll', async () => {
    const fake = fakeCalls(view({ status: 'running' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    const feed = fake.feeds[0];
    feed({ seq: '1', type: 'stage.updated', stage: 'drafting' });
    feed({ seq: '2', type: 'section.started', sectionKey: 'facts', index: 1, total: 4 });
    feed({ seq: '3', type: 'section.delta', sectionKey: 'facts', text: '原告' });
    feed({ seq: '4', type: 'section.delta', sectionKey: 'facts', text: '诉称' });
    expect(controller.state.get().stream).toEqual({ stage: 'drafting', progress: { index: 1, total: 4 }, streaming: { facts: '原告诉称' } });

    feed({ seq: '5', type: 'run.finished', status: 'completed', errorCode: null });
    expect(controller.state.get().stream.streaming).toEqual({});
    expect(controller.state.get().stream.stage).toBe('drafting');
    expect(controller.state.get().view?.version.sections[0].content).toEqual({ kind: 'prose', text: '甲' });
  });

  test('a second live view replaces the stream: events of the old one are ignored', async () => {
    const fake = fakeCalls(view({ status: 'running', runId: 'run-1' }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    fake.serve(view({ status: 'running', runId: 'run-2' }));
    await controller.reload();
    expect(fake.signals[0].aborted).toBe(true);
    fake.feeds[0]({ seq: '9', type: 'section.started', sectionKey: 'old', index: 0, total: 1 });
    expect(controller.state.get().stream.streaming).toEqual({});
  });
});

describe('stream folding', () => {
  test.each<[string, DraftingRunEvent, Partial<typeof EMPTY_STREAM>]>([
    ['finalized section leaves', { seq: '1', type: 'section.finalized', section: { key: 'a' } }, { streaming: { b: 'y' } }],
    ['document finalized clears all', { seq: '1', type: 'document.finalized', document: {} }, { streaming: {} }],
    ['sources change nothing', { seq: '1', type: 'sources.updated', sources: [] }, { streaming: { a: 'x', b: 'y' } }],
  ])('%s', (_name, event, expected) => {
    const before = { ...EMPTY_STREAM, streaming: { a: 'x', b: 'y' } };
    expect(foldEvent(before, event)).toEqual({ ...before, ...expected });
  });
});

describe('actions', () => {
  test('开始起草 sends no instructions; given ones are sent, then the document is loaded again', async () => {
    const fake = fakeCalls(view({ status: 'none', generatedBy: null, versionNo: 1 }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    expect(isUntouched(controller.state.get().view)).toBe(true);
    await controller.start();
    expect(fake.calls.redraft).toHaveBeenLastCalledWith('d1', { version: 1 });
    await controller.start('语气更克制');
    expect(fake.calls.redraft).toHaveBeenLastCalledWith('d1', { version: 1, instructions: '语气更克制' });
    expect(fake.calls.get).toHaveBeenCalledTimes(3);
    controller.dispose();
  });

  test('convert: CONVERSION_LOSSY gives "lossy" and no page error; acknowledging sends acknowledgeLoss', async () => {
    const fake = fakeCalls(view());
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    fake.calls.convert.mockRejectedValueOnce(new ApiError({ status: 409, code: 'CONVERSION_LOSSY', message: 'lossy' }));
    expect(await controller.convert('narrative')).toBe('lossy');
    expect(controller.state.get().error).toBeNull();
    expect(await controller.convert('narrative', true)).toBe(true);
    expect(fake.calls.convert).toHaveBeenLastCalledWith('d1', { version: 2, to: 'narrative', acknowledgeLoss: true });
    fake.calls.convert.mockRejectedValueOnce(new ApiError({ status: 500, code: 'INTERNAL', message: '' }));
    expect(await controller.convert('narrative')).toBe(false);
    expect(controller.state.get().error).not.toBeNull();
  });

  test.each([
    ['rename', (c: Controller) => c.rename('新标题'), 'patch', '改名失败'],
    ['save sections', (c: Controller) => c.saveSections([{ key: 'facts', locked: true }], '锁定「事实与理由」'), 'patchSections', '保存失败'],
    ['status', (c: Controller) => c.setStatus('reviewing'), 'changeStatus', '状态流转失败'],
    ['restore', (c: Controller) => c.restore(1), 'restore', '回滚失败'],
  ] as const)('%s keeps the old view on failure with its fallback text, and the next write clears it', async (_name, act, call, fallback) => {
    const fake = fakeCalls(view());
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    expect(await act(controller)).toBe(false);
    expect(fake.calls[call]).not.toHaveBeenCalled();
    await controller.open();
    const before = controller.state.get().view;
    fake.calls[call].mockRejectedValueOnce(new Error('boom'));
    expect(await act(controller)).toBe(false);
    expect(controller.state.get().error).toBe(fallback);
    expect(controller.state.get().view).toBe(before);
    fake.serve(view({ versionNo: 7 }));
    expect(await act(controller)).toBe(true);
    expect(controller.state.get().error).toBeNull();
    expect(controller.state.get().view?.version.versionNo).toBe(7);
  });

  test('stop only with a run, then loads again; a refused stop says 停止失败', async () => {
    const fake = fakeCalls(view({ status: 'completed', runId: null }));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    await controller.stop();
    expect(fake.calls.stopRun).not.toHaveBeenCalled();
    fake.serve(view({ status: 'completed', runId: 'run-3' }));
    await controller.reload();
    fake.calls.stopRun.mockRejectedValueOnce(new Error('no'));
    await controller.stop();
    expect(fake.calls.stopRun).toHaveBeenCalledWith('d1', 'run-3');
    expect(controller.state.get().error).toBe('停止失败');
  });

  test('a failed open says 文书加载失败', async () => {
    const fake = fakeCalls(view());
    fake.calls.get.mockRejectedValueOnce(new Error('down'));
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls });
    await controller.open();
    expect(controller.state.get()).toMatchObject({ loading: false, error: '文书加载失败', view: null });
  });
});

type Controller = ReturnType<typeof createDocumentController>;

describe('the rewrite review around a revise', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function reviewer(outcome: ReturnType<RewriteReviewer<string, string>['evaluate']>) {
    return {
      snapshot: vi.fn((_v: unknown, key: string) => `snap:${key}`),
      evaluate: vi.fn(() => outcome),
      decide: vi.fn((_review: string, decisions: readonly boolean[]) =>
        decisions.every(Boolean) ? null : { section: { key: 'facts', content: { kind: 'prose' as const, text: '旧' } }, changeSummary: '审阅' },
      ),
    };
  }

  async function revised(outcome: ReturnType<RewriteReviewer<string, string>['evaluate']>) {
    const fake = fakeCalls(view());
    const review = reviewer(outcome);
    const controller = createDocumentController({ documentId: 'd1', calls: fake.calls, reviewer: review });
    await controller.open();
    fake.serve(view({ status: 'running', runId: 'run-9' }));
    expect(await controller.revise('facts', '按时间顺序')).toBe(true);
    expect(fake.calls.revise).toHaveBeenCalledWith('d1', 'facts', { version: 2, instruction: '按时间顺序' });
    fake.serve(view({ status: 'completed', versionNo: 3 }));
    await tick();
    return { fake, review, controller };
  }

  test('the snapshot is evaluated against the finished view and an open outcome shows the review', async () => {
    const { review, controller } = await revised({ outcome: 'open', review: 'R' });
    expect(review.snapshot).toHaveBeenCalledWith(expect.objectContaining({ document: expect.anything() }), 'facts');
    expect(review.evaluate).toHaveBeenCalledWith('snap:facts', expect.objectContaining({ version: expect.objectContaining({ versionNo: 3 }) }));
    expect(controller.state.get().review).toBe('R');
  });

  test('a notice outcome gives the one-shot notice', async () => {
    const { controller } = await revised({ outcome: 'notice', text: 'AI 没有改动「事实与理由」' });
    expect(controller.state.get()).toMatchObject({ review: null, notice: 'AI 没有改动「事实与理由」' });
    controller.clearNotice();
    expect(controller.state.get().notice).toBeNull();
  });

  test('taking every change saves nothing; taking one back saves its section with the summary', async () => {
    const { fake, controller } = await revised({ outcome: 'open', review: 'R' });
    expect(await controller.applyReview([true, true])).toBe(true);
    expect(fake.calls.patchSections).not.toHaveBeenCalled();
    expect(controller.state.get().review).toBeNull();

    fake.serve(view({ status: 'running' }));
    await controller.revise('facts', '再改');
    fake.serve(view({ status: 'completed', versionNo: 4 }));
    await tick();
    fake.calls.patchSections.mockRejectedValueOnce(new Error('x'));
    expect(await controller.applyReview([true, false])).toBe(false);
    expect(controller.state.get().review).toBe('R');
    expect(await controller.applyReview([true, false])).toBe(true);
    expect(fake.calls.patchSections).toHaveBeenLastCalledWith('d1', {
      version: 4,
      sections: [{ key: 'facts', content: { kind: 'prose', text: '旧' } }],
      changeSummary: '审阅',
    });
    expect(controller.state.get().review).toBeNull();
  });
});

describe('reading a view', () => {
  test('a view without drafting or sections reads as not busy and empty', () => {
    const read = readDocumentView({ document: { id: 'd', version: 1, currentVersionNo: 1 }, version: { versionNo: 1 } });
    expect(read.drafting).toBeNull();
    expect(read.version.sections).toEqual([]);
    expect(isUntouched(read)).toBe(true);
  });
});
