import { expect, test, vi } from 'vitest';
import { act, fireEvent, screen } from '@testing-library/react';
import { renderInApp } from '../testing/render';
import { toast } from './toast';

const mountToaster = () => renderInApp(null);

test('a toast raised before the toaster exists is dropped with a warning', () => {
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  toast.success('已保存');
  expect(warn).toHaveBeenCalledWith('toast 在 Toaster 挂载前被调用，消息被丢弃：', '已保存');
  mountToaster();
  expect(screen.queryByText('已保存')).toBeNull();
});

// The four-second expiry runs on a CSS animation, which only a real browser plays; the browser tests see it.
test('an error toast carries a close link that removes it', async () => {
  vi.useFakeTimers();
  mountToaster();
  act(() => toast.error('保存失败'));
  expect(screen.getByText('保存失败')).toBeTruthy();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    vi.advanceTimersByTime(1_000);
  });
  expect(screen.queryByText('保存失败')).toBeNull();
});

test('the action button runs its action and closes the toast', async () => {
  vi.useFakeTimers();
  mountToaster();
  const onClick = vi.fn();
  act(() => toast.info('发现新版本 v0.2.0', { action: { label: '立即更新', onClick } }));
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: '立即更新' }));
    vi.advanceTimersByTime(1_000);
  });
  expect(onClick).toHaveBeenCalledTimes(1);
  expect(screen.queryByText('发现新版本 v0.2.0')).toBeNull();
});
