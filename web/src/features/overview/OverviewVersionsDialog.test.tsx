import { fireEvent, screen, waitFor } from '@testing-library/react';
import { expect, test, vi } from 'vitest';
import { renderInApp } from '../../testing/render';
import type { OverviewStore } from './overviewStore';
import type { OverviewVersionCalls } from './overviewVersionsApi';
import { OverviewVersionsDialog } from './OverviewVersionsDialog';

const record = (versionNo: number, authorKind: string) => ({ versionNo, createdAt: `2026-03-0${versionNo}T09:00:00`, authorKind });

function setUp(versions: OverviewVersionCalls['versions'], restored = true) {
  const store = { restore: vi.fn(async () => restored) } as unknown as OverviewStore;
  const onClose = vi.fn();
  const view = (open: boolean) => <OverviewVersionsDialog open={open} calls={{ versions }} matterId="m-1" current={2} store={store} onClose={onClose} />;
  const rendered = renderInApp(view(true));
  return { store, onClose, reopen: () => (rendered.rerender(view(false)), rendered.rerender(view(true))) };
}

test('lists the versions newest first, the current one marked and not restorable; a rollback closes the dialog', async () => {
  const versions = vi.fn(async () => [record(1, 'ai'), record(3, 'user'), record(2, 'ai')]);
  const { store, onClose } = setUp(versions);

  await waitFor(() => expect(screen.getByText('第 3 版')).toBeTruthy());
  expect(versions).toHaveBeenCalledWith('m-1');
  const titles = screen.getAllByText(/^第 \d 版/).map((node) => node.textContent);
  expect(titles).toEqual(['第 3 版', '第 2 版（当前）', '第 1 版']);
  const buttons = screen.getAllByRole('button', { name: '回滚' }) as HTMLButtonElement[];
  expect(buttons.map((button) => button.disabled)).toEqual([false, true, false]);

  fireEvent.click(buttons[2]);
  await waitFor(() => expect(onClose).toHaveBeenCalled());
  expect(store.restore).toHaveBeenCalledWith(1);
});

test('a failed list shows its error; opening again reads the list afresh', async () => {
  const versions = vi.fn<OverviewVersionCalls['versions']>().mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce([]);
  const { reopen, onClose } = setUp(versions);

  await waitFor(() => expect(screen.getByText('版本列表加载失败')).toBeTruthy());
  reopen();
  await waitFor(() => expect(screen.getByText('还没有历史版本')).toBeTruthy());
  expect(versions).toHaveBeenCalledTimes(2);
  expect(onClose).not.toHaveBeenCalled();
});
