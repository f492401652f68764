import { expect, test, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { LegalLinks, OPEN_FAILED, PRIVACY_URL, TERMS_URL } from './LegalLinks';
import { VEMO_WEB_ORIGIN } from '../../deploy';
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
