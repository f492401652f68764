import { expect, test, vi } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import { CaseHistoryMenu, type CaseHistoryMenuProps } from './CaseHistoryMenu';

const conv = (n: number, matterId = 'm-1') => ({
  id: `c${n}`,
  title: n === 3 ? '' : `会话${n}`,
  matterId,
  status: 'active',
  updatedAt: `2026-03-${String(n).padStart(2, '0')}T08:00:00Z`,
});

function setup(list: CaseHistoryMenuProps['calls']['list']) {
  const onNew = vi.fn();
  const onOpen = vi.fn();
  renderInApp(<CaseHistoryMenu calls={{ list }} matterId="m-1" activeId="c14" onNew={onNew} onOpen={onOpen} />);
  const button = screen.getByRole('button', { name: '历史会话' });
  expect(button.getAttribute('title')).toBe('本案的历史会话');
  return { onNew, onOpen, button };
}

test("lists the case's 12 newest conversations under 新建对话, untitled ones as 未命名对话, and opens the chosen one", async () => {
  const records = [...Array.from({ length: 15 }, (_, i) => conv(i + 1)), conv(20, 'm-2')];
  const { onOpen, button } = setup(vi.fn().mockResolvedValue({ records, total: records.length }));
  fireEvent.click(button);
  const menu = await screen.findByRole('menu', { name: '历史会话' });
  await within(menu).findByText('会话15');
  const items = [...menu.querySelectorAll('[role^="menuitem"]')].map((item) => item.textContent);
  expect(items).toEqual(['新建对话', ...[15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4].map((n) => `会话${n}`)]);
  expect(within(menu).getByRole('menuitemradio', { name: '会话14' }).getAttribute('aria-checked')).toBe('true');
  fireEvent.click(within(menu).getByRole('menuitemradio', { name: '会话12' }));
  expect(onOpen).toHaveBeenCalledWith(expect.objectContaining({ id: 'c12', title: '会话12' }));
});

test('an untitled conversation reads 未命名对话; 新建对话 starts a new one', async () => {
  const { onNew, button } = setup(vi.fn().mockResolvedValue({ records: [conv(3)], total: 1 }));
  fireEvent.click(button);
  expect(await screen.findByRole('menuitemradio', { name: '未命名对话' })).toBeTruthy();
  fireEvent.click(screen.getByRole('menuitem', { name: '新建对话' }));
  expect(onNew).toHaveBeenCalledOnce();
});

test('a failed listing says so and still offers 新建对话; the next opening reads afresh', async () => {
  const list = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValueOnce({ records: [conv(1)], total: 1 });
  const { button } = setup(list);
  fireEvent.click(button);
  expect(await screen.findByText('会话列表加载失败')).toBeTruthy();
  expect(screen.getByRole('menuitem', { name: '新建对话' })).toBeTruthy();
  fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
  fireEvent.click(button);
  expect(await screen.findByRole('menuitemradio', { name: '会话1' })).toBeTruthy();
  expect(list).toHaveBeenCalledTimes(2);
});
