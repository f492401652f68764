import { expect, test, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { installOpenFailureToasts, LegalLinks, OPEN_FAILED, PRIVACY_URL, TERMS_URL } from './LegalLinks';
import { VEMO_WEB_ORIGIN } from '../../deploy';
import { OPEN_URL_FAILED_EVENT } from '../../platform/opener';
import { toast } from '../../shared/toast';
import { renderInApp } from '../../testing/render';

test.each([
  ['《用户协议》', '/terms'],
  ['《隐私政策》', '/privacy'],
])('inside the shell %s opens through the opener and the page stays', (name, path) => {
  const invoke = vi.fn().mockResolvedValue(null);
  window.__VEMO_SHELL__ = { invoke };
  render(<LegalLinks />);
  const stayed = fireEvent.click(screen.getByRole('link', { name }));
  expect(stayed).toBe(false);
  expect(invoke).toHaveBeenCalledWith('opener.open_url', { url: `${VEMO_WEB_ORIGIN}${path}` });
});

test('in a plain browser the links open a new tab without a referrer', () => {
  render(<LegalLinks />);
  const terms = screen.getByRole('link', { name: '《用户协议》' });
  expect(terms.getAttribute('href')).toBe(TERMS_URL);
  expect(terms.getAttribute('target')).toBe('_blank');
  expect(terms.getAttribute('rel')?.split(' ')).toContain('noreferrer');
  expect(screen.getByRole('link', { name: '《隐私政策》' }).getAttribute('href')).toBe(PRIVACY_URL);
  expect(screen.getByText(/登录即表示同意/).textContent).toBe('登录即表示同意《用户协议》与《隐私政策》');
});

test.each([
  ['the shell reports why', '打开链接失败：没有找到可用的浏览器', '打开链接失败：没有找到可用的浏览器'],
  ['the failure says nothing readable', new Error('spawn failed'), OPEN_FAILED],
])('a link the system cannot open shows a toast when %s', async (_name, failure, shown) => {
  window.__VEMO_SHELL__ = { invoke: vi.fn().mockRejectedValue(failure) };
  renderInApp(<LegalLinks />);
  fireEvent.click(screen.getByRole('link', { name: '《用户协议》' }));
  expect(await screen.findByText(shown)).toBeTruthy();
});

// The shell's own handling of outside links (its injected script) reports a failure as an event.
test.each([
  ['the shell reports why', { error: '打开链接失败：没有找到可用的浏览器' }, '打开链接失败：没有找到可用的浏览器'],
  ['the failure says nothing readable', { error: new Error('spawn failed') }, OPEN_FAILED],
  ['the event carries nothing', null, OPEN_FAILED],
])('an outside link the shell could not open shows a toast when %s', async (_name, detail, shown) => {
  const stop = installOpenFailureToasts();
  try {
    renderInApp(<p>页面</p>);
    window.dispatchEvent(new CustomEvent(OPEN_URL_FAILED_EVENT, { detail }));
    expect(await screen.findByText(shown)).toBeTruthy();
  } finally {
    stop();
  }
});

test('once stopped, a failure event shows nothing', async () => {
  installOpenFailureToasts()();
  renderInApp(<p>页面</p>);
  window.dispatchEvent(new CustomEvent(OPEN_URL_FAILED_EVENT, { detail: { error: '打开链接失败：已停止' } }));
  // A toast shown after the event: once it is on the page, any toast of the event would be too.
  toast.info('对照消息');
  await screen.findByText('对照消息');
  expect(screen.queryByText('打开链接失败：已停止')).toBeNull();
});
