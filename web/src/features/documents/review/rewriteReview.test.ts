import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { DocumentViewRecord } from '@vemo/norvane-api';
import { createDocumentController, POLL_INTERVAL_MS, type DocumentCalls } from '../documentController';
import { readDocumentView } from '../documentView';
import { decideReview, evaluateSnapshot, rewriteReviewer, takeSnapshot, type RewriteReview } from './rewriteReview';

function view(versionNo: number, content: unknown, more: { status?: string; narrativeOverride?: boolean; key?: string } = {}): DocumentViewRecord {
  return readDocumentView({
    document: { id: 'd1', title: '起诉状', status: 'draft', currentVersionNo: versionNo, version: versionNo },
    version: {
      versionNo,
      sections: [
        { key: 'claims', title: '诉讼请求', content: { kind: 'table', columns: ['a'], rows: [] }, locked: false, generatedBy: 'assembler' },
        { key: more.key ?? 'facts', title: '事实与理由', content, locked: false, generatedBy: 'assembler', narrativeOverride: more.narrativeOverride ?? null },
      ],
    },
    drafting: { status: more.status ?? 'completed', runId: 'r1', error: null },
    template: null,
  });
}

const prose = (text: string) => ({ kind: 'prose', text });
const list = (...items: string[]) => ({ kind: 'list', items });

function reviewOf(before: unknown, after: unknown): RewriteReview {
  const snapshot = takeSnapshot(view(2, before), 'facts');
  if (!snapshot) throw new Error('no snapshot');
  const outcome = evaluateSnapshot(snapshot, view(3, after));
  if (outcome.outcome !== 'open') throw new Error(`expected a review, got ${outcome.outcome}`);
  return outcome.review;
}

describe('snapshot', () => {
  test.each<[string, unknown, string, boolean]>([
    ['a table section', { kind: 'table', columns: [], rows: [] }, 'claims', false],
    ['a narrative override', prose('甲'), 'facts', true],
    ['a section not in the version', prose('甲'), 'missing', false],
  ])('none for %s', (_name, content, key, narrativeOverride) => {
    expect(takeSnapshot(view(2, content, { narrativeOverride }), key)).toBeNull();
  });

  test('prose is split at line breaks, empty lines kept; a list keeps its items', () => {
    expect(takeSnapshot(view(2, prose('一\n\n二')), 'facts')).toEqual({
      key: 'facts',
      title: '事实与理由',
      baseVersionNo: 2,
      before: { kind: 'prose', lines: ['一', '', '二'] },
    });
    expect(takeSnapshot(view(2, list('甲', '乙')), 'facts')?.before).toEqual({ kind: 'list', lines: ['甲', '乙'] });
  });
});

describe('evaluation when the run has finished', () => {
  const snapshot = () => takeSnapshot(view(2, prose('一\n二')), 'facts')!;

  test.each<[string, DocumentViewRecord, string]>([
    ['drafting still live: wait', view(3, prose('改'), { status: 'running' }), 'wait'],
    ['no new version: drop', view(2, prose('改')), 'drop'],
    ['the section is gone: drop', view(3, prose('改'), { key: 'other' }), 'drop'],
    ['the section is no longer reviewable: drop', view(3, { kind: 'form-fields', fields: [], groups: [] }), 'drop'],
    ['a narrative override now: drop', view(3, prose('改'), { narrativeOverride: true }), 'drop'],
  ])('%s', (_name, after, outcome) => {
    expect(evaluateSnapshot(snapshot(), after).outcome).toBe(outcome);
  });

  test('a rewrite that changed nothing gives the notice "AI 没有改动「…」"', () => {
    expect(evaluateSnapshot(snapshot(), view(3, prose('一\n二')))).toEqual({ outcome: 'notice', text: 'AI 没有改动「事实与理由」' });
  });

  test('a prose section turned into a list is one change of everything, in the new kind', () => {
    const review = reviewOf(prose('一\n\n二'), list('甲', '乙', '丙'));
    expect(review).toMatchObject({ kind: 'list', changes: 1, hunks: [{ kind: 'change', removed: ['一', '', '二'], added: ['甲', '乙', '丙'] }] });
  });
});

describe('applying the decisions', () => {
  test('accepting every change saves nothing', () => {
    const review = reviewOf(prose('A\nB\nC\nD'), prose('A\nX\nC\nY'));
    expect(review.changes).toBe(2);
    expect(decideReview(review, [true, true])).toBeNull();
    expect(decideReview(review, [])).toBeNull();
  });

  test.each<[string, unknown, unknown, boolean[], unknown, string]>([
    ['rejecting the only change of prose restores the old text exactly, empty lines included', prose('一\n\n二\n'), prose('新'), [false], prose('一\n\n二\n'), '采用 0 处，撤回 1 处'],
    ['prose with one of two changes taken back', prose('A\nB\nC\nD'), prose('A\nX\nC\nY'), [true, false], prose('A\nX\nC\nD'), '采用 1 处，撤回 1 处'],
    ['a list drops blank lines from the rebuilt items', list('甲', ' ', '乙'), list('甲', '丙'), [false], list('甲', '乙'), '采用 0 处，撤回 1 处'],
    ['a prose→list change taken back saves the old prose as it was', prose('第一段\n\n第二段'), list('第一段', '第二段'), [false], prose('第一段\n\n第二段'), '采用 0 处，撤回 1 处'],
    ['a list→prose change taken back saves the old items as a list', list('一', '二'), prose('一二'), [false], list('一', '二'), '采用 0 处，撤回 1 处'],
  ])('%s', (_name, before, after, decisions, content, counts) => {
    expect(decideReview(reviewOf(before, after), decisions)).toEqual({
      section: { key: 'facts', content },
      changeSummary: `审阅 AI 改写「事实与理由」：${counts}`,
    });
  });
});

describe('with the document controller', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  test('a revise that turned prose into a list opens the review; taking it back saves the old prose', async () => {
    let current: unknown = view(2, prose('第一段\n\n第二段'));
    const patchSections = vi.fn(async () => current);
    const calls = {
      get: vi.fn(async () => current),
      revise: vi.fn(async () => undefined),
      patchSections,
      readEvents: vi.fn(() => new Promise(() => undefined)),
    } as unknown as DocumentCalls;
    const controller = createDocumentController({ documentId: 'd1', calls, reviewer: rewriteReviewer });
    await controller.open();
    current = view(2, prose('第一段\n\n第二段'), { status: 'running' });
    expect(await controller.revise('facts', '分条')).toBe(true);
    current = view(3, list('第一段', '第二段'));
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(controller.state.get().review).toMatchObject({ kind: 'list', changes: 1 });

    expect(await controller.applyReview([false])).toBe(true);
    expect(patchSections).toHaveBeenCalledWith('d1', {
      version: 3,
      sections: [{ key: 'facts', content: { kind: 'prose', text: '第一段\n\n第二段' } }],
      changeSummary: '审阅 AI 改写「事实与理由」：采用 0 处，撤回 1 处',
    });
    controller.dispose();
  });
});
