import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { CandidateCard } from './CandidateCard';
import type { CandidateCardView } from './candidates';

const view = (fields: Partial<CandidateCardView> = {}): CandidateCardView => ({
  key: 'k1',
  eventCode: 'hearing_scheduled',
  eventName: '收到开庭传票',
  occurredAt: '2026-03-05',
  facts: [{ label: '法院', value: '朝阳法院' }],
  quotes: ['3月5日上午开庭'],
  issues: ['开庭地点未写明'],
  ...fields,
});

describe('the candidate card', () => {
  test('name, caller date, facts, quotes and issues; checkbox and delete when the caller offers them', () => {
    const onChecked = vi.fn();
    const onDelete = vi.fn();
    const { container } = renderInApp(<CandidateCard card={view()} dateLabel="3月5日" checked onCheckedChange={onChecked} onDelete={onDelete} />);
    const card = container.querySelector('.candidate-card')!;
    expect(card.getAttribute('data-checked')).toBe('true');
    expect(screen.getByText('3月5日')).toBeTruthy();
    expect(card.querySelector('dt')?.textContent).toBe('法院');
    expect(card.querySelector('blockquote')?.textContent).toBe('3月5日上午开庭');
    expect(screen.getByText('开庭地点未写明')).toBeTruthy();
    fireEvent.click(screen.getByRole('checkbox', { name: '勾选 收到开庭传票' }));
    expect(onChecked).toHaveBeenCalledWith(false);
    fireEvent.click(screen.getByRole('button', { name: '删除候选' }));
    expect(onDelete).toHaveBeenCalled();
  });

  test('without a date it reads 缺日期; an invalid card says why; nothing optional without the caller', () => {
    const { container } = renderInApp(<CandidateCard card={view({ occurredAt: null })} invalid disabled />);
    expect(screen.getByText('缺日期').getAttribute('data-missing')).toBe('true');
    expect(screen.getByText('原文依据无法匹配，请删除该候选后再预览')).toBeTruthy();
    expect(container.querySelector('.candidate-card')?.getAttribute('data-disabled')).toBe('true');
    expect(screen.queryByRole('checkbox')).toBeNull();
    expect(screen.queryByRole('button', { name: '删除候选' })).toBeNull();
  });
});
