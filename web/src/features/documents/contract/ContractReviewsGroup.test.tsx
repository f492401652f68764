import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import type { ContractReviewEntry } from '@vemo/norvane-api';
import { renderInApp } from '../../../testing/render';
import { ContractReviewsGroup } from './ContractReviewsGroup';

const entry = (id: string, title: string, updatedAt: string, stage: string): ContractReviewEntry => ({
  workspace: { id, title, kind: 'contract-review', updatedAt },
  stage,
  documentId: null,
  error: null,
});

describe('the contract reviews group', () => {
  test('cards come newest first with their stage, and a card opens its workspace', () => {
    const onOpen = vi.fn();
    renderInApp(
      <ContractReviewsGroup
        reviews={[entry('w1', '旧合同', '2026-01-02T08:00:00Z', 'ready'), entry('w2', '新合同', '2026-03-01T08:00:00Z', 'drafting')]}
        error={null}
        onStart={vi.fn()}
        onOpen={onOpen}
      />,
    );
    const titles = screen.getAllByRole('button').map((b) => b.textContent);
    expect(titles.slice(1).map((t) => t?.slice(0, 3))).toEqual(['新合同', '旧合同']);
    expect(screen.getByText('起草中')).toBeTruthy();
    expect(screen.getByText('已完成')).toBeTruthy();
    fireEvent.click(screen.getByText('旧合同'));
    expect(onOpen).toHaveBeenCalledWith(expect.objectContaining({ id: 'w1' }));
  });

  test.each([
    ['loading', null, null, false],
    ['empty', [], null, true],
    ['failed', null, '合同审查加载失败', false],
  ])('%s', (_name, reviews, error, empty) => {
    renderInApp(<ContractReviewsGroup reviews={reviews} error={error} onStart={vi.fn()} onOpen={vi.fn()} />);
    expect(screen.queryByText('还没有合同审查') !== null).toBe(empty);
    if (error) expect(screen.getByText(error)).toBeTruthy();
  });
});
