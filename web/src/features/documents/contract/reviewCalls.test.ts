import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import {
  followReview,
  initialPreset,
  loadReview,
  REVIEW_LIMIT_MS,
  REVIEW_POLL_MS,
  reviewBody,
  reviewPresets,
  reviewProblem,
  type ReviewForm,
} from './reviewCalls';

const form = (fields: Partial<ReviewForm> = {}): ReviewForm => ({
  source: 'text',
  text: '',
  title: '',
  stance: 'neutral',
  presetKey: 'standard',
  instructions: '',
  ...fields,
});

describe('creating a review', () => {
  test.each([
    ['blank paste', form({ text: '  \n ' }), false, '请粘贴合同正文，或改用上传文件'],
    ['file mode without a file', form({ source: 'file', text: '第一条' }), false, '请先选择合同文件，或改用粘贴文本'],
    ['a pasted text', form({ text: '第一条' }), false, null],
    ['a chosen file', form({ source: 'file' }), true, null],
  ])('%s', (_name, filled, hasFile, problem) => {
    expect(reviewProblem(filled, hasFile)).toBe(problem);
  });

  test('file mode sends only the file id, even with text typed before switching', () => {
    const body = reviewBody(form({ source: 'file', text: '先粘贴的正文', title: '  ', instructions: ' 看违约 ' }), 'f-1', 'key-1');
    expect(body).toEqual({ idempotencyKey: 'key-1', stance: 'neutral', presetKey: 'standard', instructions: '看违约', fileId: 'f-1' });
  });

  test('text mode sends the trimmed text and the title', () => {
    const body = reviewBody(form({ text: ' 第一条 租期 ', title: ' 房屋租赁合同 ', stance: 'claimant' }), null, 'key-2');
    expect(body).toEqual({ idempotencyKey: 'key-2', stance: 'claimant', presetKey: 'standard', title: '房屋租赁合同', text: '第一条 租期' });
  });
});

describe('presets', () => {
  const withPresets = (presets: { key: string; label: string }[] | undefined) =>
    ({ document: { template: presets ? { presets } : null } }) as never;
  test.each([
    ['none: 常规 alone', undefined, 'standard', ['standard']],
    ['standard offered first', [{ key: 'strict', label: '严格' }, { key: 'standard', label: '常规' }], 'standard', ['strict', 'standard']],
    ['without standard: the first', [{ key: 'strict', label: '严格' }, { key: 'lenient', label: '宽松' }], 'strict', ['strict', 'lenient']],
  ])('%s', (_name, presets, chosen, keys) => {
    const offered = reviewPresets(withPresets(presets));
    expect(offered.map((p) => p.key)).toEqual(keys);
    expect(initialPreset(offered)).toBe(chosen);
  });
});

describe('loading a review', () => {
  const notFound = new ApiError({ status: 404, code: 'NOT_FOUND', message: 'gone' });
  const entry = { workspace: { id: 'w1', title: '租赁合同', kind: 'contract-review' }, stage: 'ready', documentId: 'd1', error: null };
  const view = { document: { id: 'd1', version: 2, currentVersionNo: 2 }, version: { versionNo: 2, sections: [] }, drafting: null };

  test('a 404 falls back to the list entry and its document', async () => {
    const calls = { get: vi.fn().mockRejectedValue(notFound), list: vi.fn().mockResolvedValue({ records: [entry], total: 1 }), getDocument: vi.fn().mockResolvedValue(view) };
    const review = await loadReview(calls, 'w1');
    expect(review).toMatchObject({ workspace: entry.workspace, material: null, stage: 'ready', error: null });
    expect(review.document?.document.id).toBe('d1');
  });

  test('a failed document fetch gives no document', async () => {
    const calls = { get: vi.fn().mockRejectedValue(notFound), list: vi.fn().mockResolvedValue({ records: [entry], total: 1 }), getDocument: vi.fn().mockRejectedValue(new Error('x')) };
    expect((await loadReview(calls, 'w1')).document).toBeNull();
  });

  test.each([
    ['the list lacks the workspace', async () => ({ records: [{ ...entry, workspace: { id: 'w2' } }], total: 1 })],
    ['the list fails', async () => Promise.reject(new Error('list down'))],
  ])('the first failure stands when %s', async (_name, list) => {
    const calls = { get: vi.fn().mockRejectedValue(notFound), list: vi.fn(list), getDocument: vi.fn() };
    await expect(loadReview(calls, 'w1')).rejects.toBe(notFound);
  });

  test('other failures do not ask the list', async () => {
    const refused = new ApiError({ status: 500, code: 'INTERNAL', message: '' });
    const calls = { get: vi.fn().mockRejectedValue(refused), list: vi.fn(), getDocument: vi.fn() };
    await expect(loadReview(calls, 'w1')).rejects.toBe(refused);
    expect(calls.list).not.toHaveBeenCalled();
  });
});

describe('following a review', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());
  const review = (stage: string) => ({ workspace: { id: 'w1', title: '', kind: 'contract-review' }, material: null, document: null, stage, error: null });

  test('polls every 3 s, skips failures, and stops once the stage is not live', async () => {
    const load = vi.fn().mockResolvedValueOnce(review('drafting')).mockRejectedValueOnce(new Error('x')).mockResolvedValue(review('ready'));
    const show = vi.fn();
    const done = followReview(load, show, () => true);
    await vi.advanceTimersByTimeAsync(REVIEW_POLL_MS * 3);
    await done;
    expect(show.mock.calls.map(([r]) => r.stage)).toEqual(['drafting', 'ready']);
    await vi.advanceTimersByTimeAsync(REVIEW_POLL_MS * 5);
    expect(load).toHaveBeenCalledTimes(3);
  });

  test('stops after 600 s with the review still drafting, and at once when no longer current', async () => {
    const load = vi.fn().mockResolvedValue(review('drafting'));
    const done = followReview(load, vi.fn(), () => true);
    await vi.advanceTimersByTimeAsync(REVIEW_LIMIT_MS + REVIEW_POLL_MS);
    await done;
    const calls = load.mock.calls.length;
    expect(calls).toBe(REVIEW_LIMIT_MS / REVIEW_POLL_MS);

    let current = true;
    const other = vi.fn().mockResolvedValue(review('drafting'));
    const stopped = followReview(other, vi.fn(), () => current);
    current = false;
    await vi.advanceTimersByTimeAsync(REVIEW_POLL_MS);
    await stopped;
    expect(other).not.toHaveBeenCalled();
  });
});
