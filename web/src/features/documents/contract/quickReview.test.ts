import { describe, expect, test, vi } from 'vitest';
import { quickReview } from './quickReview';

function main(attach: () => Promise<unknown>) {
  return {
    contractReviews: { create: vi.fn(async () => ({ workspace: { id: 'w9', title: '租赁合同', kind: 'contract-review' } })) },
    workspaces: { attach: vi.fn(attach) },
  };
}

describe('a quick review of a material', () => {
  test('always neutral and standard, with the file and title; from a case it is attached to it', async () => {
    const calls = main(async () => ({}));
    const result = await quickReview(calls as never, { fileId: 'f-1', title: ' 租赁合同.pdf ' }, 'm-1');
    expect(calls.contractReviews.create).toHaveBeenCalledWith(
      expect.objectContaining({ stance: 'neutral', presetKey: 'standard', fileId: 'f-1', title: '租赁合同.pdf' }),
    );
    expect(calls.contractReviews.create.mock.calls[0]).not.toHaveProperty('0.text');
    expect(calls.workspaces.attach).toHaveBeenCalledWith('w9', { matterId: 'm-1' });
    expect(result).toEqual({ workspace: expect.objectContaining({ id: 'w9' }), attachFailed: false });
  });

  test.each([
    ['outside a case nothing is attached', null, async () => ({}), false, 0],
    ['a refused attach keeps the review and says so', 'm-1', async () => Promise.reject(new Error('409')), true, 1],
  ])('%s', async (_name, matterId, attach, failed, attaches) => {
    const calls = main(attach);
    const result = await quickReview(calls as never, { fileId: 'f-1', title: '' }, matterId);
    expect(result.attachFailed).toBe(failed);
    expect(calls.workspaces.attach).toHaveBeenCalledTimes(attaches);
  });
});
