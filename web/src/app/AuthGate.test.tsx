import '../testing/withoutWebAnimations';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import { FluentProvider, webLightTheme } from '@fluentui/react-components';
import { installFakeCloud, ok } from '../testing/fakeCloud';
import { sessionStore } from '../features/session/sessionStore';
import { AuthGate } from './AuthGate';

beforeEach(() => {
  sessionStore.signOutLocally();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function renderGate() {
  render(
    <FluentProvider theme={webLightTheme}>
      <AuthGate />
    </FluentProvider>,
  );
}

test.each([
  ['no session', { token: null, tenantId: null }],
  ['a token without a tenant', { token: 'tok', tenantId: null }],
  ['a tenant without a token', { token: null, tenantId: 't-a' }],
])('%s shows the login page', (_name, state) => {
  sessionStore.commit({ ...state, email: null });
  renderGate();
  expect(screen.getByRole('heading', { name: '维墨' })).toBeTruthy();
});

test('a session with a tenant shows who and where, and a sign-out returns to the login page', async () => {
  const cloud = installFakeCloud({
    'GET /api/iam/users/me': () => ok({ email: 'zhang@example.cn', personalTenantId: 'p-1', profile: { name: '张明' } }),
    'GET /api/iam/users/me/tenants': () =>
      ok([
        { id: 'p-1', name: '张明', type: 'personal' },
        { id: 't-a', name: '明理律师事务所', type: 'team' },
      ]),
    'DELETE /api/iam/sessions/current': () => ({ status: 500 }),
  });
  sessionStore.commit({ token: 'tok-gate', tenantId: 't-a', email: 'zhang@example.cn' });
  renderGate();
  expect(await screen.findByRole('heading', { name: '你好，张明' })).toBeTruthy();
  expect((await screen.findByTestId('tenant-name')).textContent).toBe('明理律师事务所');
  expect(await screen.findByText('张明（个人空间）')).toBeTruthy();
  expect(cloud.calls()).toEqual(expect.arrayContaining(['GET /api/iam/users/me', 'GET /api/iam/users/me/tenants']));

  await act(async () => {
    screen.getByRole('button', { name: '退出登录' }).click();
  });
  expect(await screen.findByRole('heading', { name: '维墨' })).toBeTruthy();
});
