import { beforeAll, beforeEach, expect, test } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import { installFakeCloud, ok } from '../testing/cloud/fakeCloud';
import { renderInApp } from '../testing/render';
import { createSessionServices, type SessionServices } from '../features/session/sessionServices';
import { AuthGate } from './AuthGate';
import { createNotificationStore } from '../features/notifications/notificationStore';
import { createAppearanceStore } from '../features/appearance/appearanceStore';
import { createUpdateStore } from '../features/update/updateStore';

// The frame and the settings page are lazy chunks whose first import transforms a large module tree,
// which can take longer than a test's limit on a busy machine. Paying it here keeps the tests about behaviour.
beforeAll(async () => {
  await Promise.all([import('../frame/DesktopFrame'), import('../pages/settings/SettingsPage')]);
}, 120_000);

let services: SessionServices;
let sessionStore: SessionServices['session'];
beforeEach(() => {
  services = createSessionServices();
  sessionStore = services.session;
});

function renderGate() {
  renderInApp(
    <AuthGate
      update={createUpdateStore()}
      notifications={createNotificationStore({ api: services.api, session: services.session.state })}
      appearance={createAppearanceStore()}
    />,
    { session: services, toaster: false },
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

test('a session with a tenant shows the frame on the workbench; its settings show who and where, and a sign-out returns to the login page', async () => {
  const cloud = installFakeCloud({
    'GET /api/iam/users/me': () => ok({ email: 'zhang@example.cn', personalTenantId: 'p-1', profile: { name: '张明' } }),
    'GET /api/iam/users/me/tenants': () =>
      ok([
        { id: 'p-1', name: '张明', type: 'personal' },
        { id: 't-a', name: '明理律师事务所', type: 'team' },
      ]),
    'DELETE /api/iam/sessions/current': () => ({ status: 500 }),
    'GET /api/main/tenants/t-a/matters': () => ok({ records: [], total: 0 }),
    'GET /api/main/tenants/t-a/tasks': () => ok({ records: [], total: 0 }),
  });
  sessionStore.commit({ token: 'tok-gate', tenantId: 't-a', email: 'zhang@example.cn' });
  renderGate();
  const rail = await screen.findByRole('navigation', { name: '主导航' }, { timeout: 10_000 });
  expect(rail.querySelector('[aria-current="page"]')?.textContent).toBe('工作台');
  // The rail can show before React has run the frame's effects, among them the shortcut listener; act flushes them.
  await act(async () => {});
  fireEvent.keyDown(window, { key: ',', ctrlKey: true });
  expect(await screen.findByRole('heading', { name: '外观', level: 1 }, { timeout: 10_000 })).toBeTruthy();
  fireEvent.click(within(screen.getByRole('navigation', { name: '设置分组' })).getByRole('button', { name: '账号' }));
  expect((await screen.findByRole('combobox', { name: '所在律所' })).textContent).toBe('明理律师事务所');
  expect(await screen.findByText('张明')).toBeTruthy();
  expect(cloud.calls()).toEqual(expect.arrayContaining(['GET /api/iam/users/me', 'GET /api/iam/users/me/tenants']));

  await act(async () => {
    screen.getByRole('button', { name: '退出登录' }).click();
  });
  expect(await screen.findByRole('heading', { name: '维墨' })).toBeTruthy();
});
