import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor } from '@testing-library/react';
import { diffLines } from '@vemo/text-diff';
import { renderInApp } from '../../../testing/render';
import { ReviewDialog } from './ReviewDialog';
import type { RewriteReview } from './rewriteReview';

function review(before: string[], after: string[], title = '事实与理由'): RewriteReview {
  const hunks = diffLines(before, after);
  return { key: 'facts', title, kind: 'prose', before: { kind: 'prose', lines: before }, hunks, changes: hunks.filter((h) => h.kind === 'change').length };
}

// Two changes around an unchanged run of four lines (one of them empty).
const twoChanges = () => review(['甲', '一', '', '三', '四', '乙'], ['甲改', '一', '', '三', '四', '乙改']);

const summary = () => screen.getByText(/处改动/).textContent;
const switchOf = (n: number) => screen.getByRole('switch', { name: `第 ${n} 处` }) as HTMLInputElement;

describe('review dialog', () => {
  test('shows each change numbered with its switch, and unchanged runs cut to two lines', () => {
    renderInApp(<ReviewDialog review={twoChanges()} onApply={async () => true} onDismiss={() => {}} />);
    expect(screen.getByText('AI 改写「事实与理由」')).toBeTruthy();
    expect(summary()).toBe('2 处改动 · 采用 2 处');
    const runs = [...document.querySelectorAll('[data-hunk]')].map((run) => `${run.getAttribute('data-hunk')}:${[...run.querySelectorAll('p')].map((p) => p.textContent).join('|')}`);
    expect(runs).toEqual(['change:甲|甲改', 'equal:一|\u00a0', 'change:乙|乙改']);
    expect(screen.getByText('… 另 2 行未变')).toBeTruthy();
    expect(screen.getByText('第 1 处')).toBeTruthy();
    expect(screen.getByText('第 2 处')).toBeTruthy();
  });

  test('switches, 全部撤回 and 全部采用 change the decisions and the count; 应用选择 sends them', async () => {
    const onApply = vi.fn(async () => true);
    renderInApp(<ReviewDialog review={twoChanges()} onApply={onApply} onDismiss={() => {}} />);
    fireEvent.click(switchOf(2));
    expect(summary()).toBe('2 处改动 · 采用 1 处');
    expect(screen.getByText('撤回')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '全部撤回' }));
    expect(summary()).toBe('2 处改动 · 采用 0 处');
    fireEvent.click(screen.getByRole('button', { name: '全部采用' }));
    fireEvent.click(switchOf(1));
    fireEvent.click(screen.getByRole('button', { name: '应用选择' }));
    await waitFor(() => expect(onApply).toHaveBeenCalledWith([false, true]));
  });

  test('while saving both buttons are disabled and Escape does not close; a failed save leaves the choice', async () => {
    let settle: (saved: boolean) => void = () => {};
    const onApply = vi.fn(() => new Promise<boolean>((resolve) => (settle = resolve)));
    const onDismiss = vi.fn();
    renderInApp(<ReviewDialog review={twoChanges()} onApply={onApply} onDismiss={onDismiss} />);
    fireEvent.click(switchOf(1));
    fireEvent.click(screen.getByRole('button', { name: '应用选择' }));
    const busy = await screen.findByRole('button', { name: '保存中…' });
    expect(busy.hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('button', { name: '保留 AI 版本' }).hasAttribute('disabled')).toBe(true);
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(onDismiss).not.toHaveBeenCalled();
    settle(false);
    expect(await screen.findByRole('button', { name: '应用选择' })).toBeTruthy();
    expect(summary()).toBe('2 处改动 · 采用 1 处');
    // Once the save is over, Escape and "保留 AI 版本" close it again.
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(onDismiss).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: '保留 AI 版本' }));
    expect(onDismiss).toHaveBeenCalledTimes(2);
  });

  test('a new review starts with every change taken; no review, no dialog', () => {
    const view = renderInApp(<ReviewDialog review={twoChanges()} onApply={async () => true} onDismiss={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: '全部撤回' }));
    view.rerender(<ReviewDialog review={review(['a'], ['b'], '诉讼请求')} onApply={async () => true} onDismiss={() => {}} />);
    expect(screen.getByText('AI 改写「诉讼请求」')).toBeTruthy();
    expect(summary()).toBe('1 处改动 · 采用 1 处');
    view.rerender(<ReviewDialog review={null} onApply={async () => true} onDismiss={() => {}} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
