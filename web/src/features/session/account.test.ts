import { beforeEach, describe, expect, test, vi } from 'vitest';
import { ApiError, type Tenant } from '@vemo/norvane-api';
import { personal, teamA, teamB } from '../../testing/builders';
import { installFakeCloud, ok, type FakeAnswer } from '../../testing/cloud/fakeCloud';
import { installFakeIam } from '../../testing/cloud/iam';
import { chooseTenant, displayName } from './account';
import { createSessionServices, type SessionServices } from './sessionServices';
import { createSessionStore, LAST_TENANT_KEY } from './sessionStore';

let reload = vi.fn();
let sessionStore: SessionServices['session'];
let account: SessionServices['account'];
let caches: SessionServices['caches'];
beforeEach(() => {
  reload = vi.fn();
  ({ session: sessionStore, account, caches } = createSessionServices({ reload }));
});

describe('chooseTenant', () => {
  test.each<[string, string | null, Tenant[], string | null, string | null]>([
    ['remembered tenant still among the tenants', 'p-1', [personal, teamA, teamB], 't-b', 't-b'],
    ['remembered tenant removed: first team', 'p-1', [personal, teamA, teamB], 't-gone', 't-a'],
    ['remembered tenant removed, no team: personal', 'p-1', [personal], 't-gone', 'p-1'],
    ['nothing remembered: first team in answer order', 'p-1', [teamB, personal, teamA], null, 't-b'],
    ['personal tenant set but list empty', 'p-1', [], null, 'p-1'],
    ['personal tenant not in list is still taken', 'p-9', [personal], null, 'p-9'],
    ['no personal tenant: first tenant', '', [personal], 't-gone', 'p-1'],
    ['nothing at all', '', [], 'p-1', null],
  ])('%s', (_name, personalTenantId, tenants, remembered, expected) => {
    expect(chooseTenant({ personalTenantId }, tenants, remembered)).toBe(expected);
  });
});

const accountCloud = installFakeIam;

describe('signIn', () => {
  test('stores the session, remembers the tenant and drops the transient token', async () => {
    const cloud = accountCloud();
    await account.signIn('  Lawyer@Example.cn ', ' 密码 secret1 ');
    expect(cloud.calls()).toEqual(['POST /api/iam/sessions', 'GET /api/iam/users/me', 'GET /api/iam/users/me/tenants']);
    expect(cloud.requests[0].body).toEqual({ email: 'Lawyer@Example.cn', method: 'password', password: ' 密码 secret1 ' });
    expect(cloud.requests[0].authorization).toBeNull();
    expect(cloud.requests.slice(1).map((r) => r.authorization)).toEqual(['Bearer tok-1', 'Bearer tok-1']);
    expect(sessionStore.current()).toEqual({ token: 'tok-1', tenantId: 't-a', email: 'Lawyer@Example.cn' });
    expect([localStorage.getItem('vemo.auth.token'), localStorage.getItem('vemo.auth.tenantId'), localStorage.getItem('vemo.auth.email')]).toEqual(
      ['tok-1', 't-a', 'Lawyer@Example.cn'],
    );
    expect(localStorage.getItem(LAST_TENANT_KEY)).toBe('t-a');
    sessionStore.signOutLocally();
    expect(sessionStore.getToken()).toBeNull();
  });

  test('the tenant chosen last survives sign-out and steers the next sign-in', async () => {
    accountCloud({ tenants: [personal, teamA, teamB] });
    localStorage.setItem(LAST_TENANT_KEY, 't-b');
    await account.signIn('lawyer@example.cn', ' 密码 secret1 ');
    expect(sessionStore.current().tenantId).toBe('t-b');
    await account.signOut();
    expect(localStorage.getItem(LAST_TENANT_KEY)).toBe('t-b');
    expect(localStorage.getItem('vemo.auth.token')).toBeNull();
  });

  test('a token left behind without a tenant does not answer for the new sign-in', async () => {
    sessionStore.commit({ token: 'stale', tenantId: null, email: 'earlier@example.cn' });
    const cloud = accountCloud();
    await account.signIn('lawyer@example.cn', ' 密码 secret1 ');
    expect(cloud.requests.slice(1).map((r) => r.authorization)).toEqual(['Bearer tok-1', 'Bearer tok-1']);
    expect(sessionStore.current()).toEqual({ token: 'tok-1', tenantId: 't-a', email: 'Lawyer@Example.cn' });
  });

  test('an account without any tenant is refused and nothing is stored', async () => {
    accountCloud({ tenants: [], personalTenantId: '' });
    const failure = await account.signIn('lawyer@example.cn', ' 密码 secret1 ').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect(failure).toMatchObject({ status: 0, code: 'NO_TENANT', message: '当前账号还没有加入任何租户' });
    expect(sessionStore.current()).toEqual({ token: null, tenantId: null, email: null });
    expect(sessionStore.getToken()).toBeNull();
    expect(localStorage.length).toBe(0);
  });

  test('a wrong password reports the service message and stores nothing', async () => {
    const cloud = accountCloud();
    await expect(account.signIn('lawyer@example.cn', 'secret1')).rejects.toMatchObject({ status: 401, message: '邮箱或密码错误' });
    expect(cloud.calls()).toEqual(['POST /api/iam/sessions']);
    expect(sessionStore.current()).toEqual({ token: null, tenantId: null, email: null });
    expect(localStorage.length).toBe(0);
  });

  test('registration trims e-mail and code, never the password, then signs in', async () => {
    const cloud = accountCloud();
    await account.register({ email: ' Lawyer@Example.cn ', verificationId: 'v-1', code: ' 123456 ', password: ' 密码 secret1 ' });
    expect(cloud.requests[0].body).toEqual({ email: 'Lawyer@Example.cn', verificationId: 'v-1', code: '123456', password: ' 密码 secret1 ' });
    expect(cloud.calls()[1]).toBe('POST /api/iam/sessions');
    expect(sessionStore.current().token).toBe('tok-1');
  });
});

describe('sign-out', () => {
  test.each<[string, FakeAnswer]>([
    ['the service fails', { status: 500, body: { message: '服务暂时不可用' } }],
    ['the token was already revoked', { status: 401 }],
    ['the network is down', 'network-failure'],
  ])('ends the session here when %s', async (_name, logout) => {
    const cloud = accountCloud({ logout });
    sessionStore.commit({ token: 'tok-1', tenantId: 't-a', email: 'lawyer@example.cn' });
    localStorage.setItem(LAST_TENANT_KEY, 't-a');
    await expect(account.signOut()).resolves.toBeUndefined();
    expect(cloud.requests[0]).toMatchObject({ method: 'DELETE', path: '/api/iam/sessions/current', authorization: 'Bearer tok-1' });
    expect(sessionStore.current()).toEqual({ token: null, tenantId: null, email: null });
    expect(localStorage.getItem('vemo.auth.token')).toBeNull();
    expect(localStorage.getItem(LAST_TENANT_KEY)).toBe('t-a');
  });

  test('a 401 on any authenticated call signs out locally', async () => {
    installFakeCloud({ 'GET /api/iam/users/me': () => ({ status: 401 }) });
    sessionStore.commit({ token: 'revoked', tenantId: 't-a', email: 'lawyer@example.cn' });
    expect(await caches.loadProfile()).toBeNull();
    expect(sessionStore.current().token).toBeNull();
  });
});

describe('local storage failures', () => {
  test('sign-in, use and sign-out work in memory when every storage call throws', async () => {
    for (const method of ['getItem', 'setItem', 'removeItem'] as const) {
      vi.spyOn(Storage.prototype, method).mockImplementation(() => {
        throw new DOMException('blocked', 'SecurityError');
      });
    }
    const cloud = accountCloud();
    await account.signIn('lawyer@example.cn', ' 密码 secret1 ');
    expect(sessionStore.current()).toEqual({ token: 'tok-1', tenantId: 't-a', email: 'Lawyer@Example.cn' });
    expect(await caches.loadTenantName()).toBe('明理律师事务所');
    expect(cloud.requests.at(-1)?.authorization).toBe('Bearer tok-1');
    await account.signOut();
    expect(sessionStore.current().token).toBeNull();
  });

  test('a storage that cannot be read at start reads as signed out', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
    expect(createSessionStore().current()).toEqual({ token: null, tenantId: null, email: null });
  });

  test('a stored session is read when the page loads', () => {
    localStorage.setItem('vemo.auth.token', 'kept');
    localStorage.setItem('vemo.auth.tenantId', 't-b');
    localStorage.setItem('vemo.auth.email', 'kept@example.cn');
    expect(createSessionStore().current()).toEqual({ token: 'kept', tenantId: 't-b', email: 'kept@example.cn' });
  });
});

describe('caches', () => {
  test.each<[string, Tenant[], string]>([
    ['the current tenant, trimmed', [personal, { ...teamA, name: ' 明理律师事务所 ' }], '明理律师事务所'],
    ['a tenant without a name', [personal, { ...teamA, name: '  ' }], '个人空间'],
    ['a tenant missing from the list', [personal], '个人空间'],
  ])('tenant name: %s', async (_name, tenants, expected) => {
    installFakeCloud({ 'GET /api/iam/users/me/tenants': () => ok(tenants) });
    sessionStore.commit({ token: `tok-${_name}`, tenantId: 't-a', email: 'lawyer@example.cn' });
    expect(await caches.loadTenantName()).toBe(expected);
    expect(caches.cachedTenantName()).toBe(expected);
  });

  test('concurrent readers share one profile read; the cache holds it for its token only', async () => {
    const cloud = installFakeCloud({
      'GET /api/iam/users/me': (r) => ok({ email: 'x@y.cn', personalTenantId: 'p-1', profile: { name: r.authorization } }),
    });
    sessionStore.commit({ token: 'tok-share', tenantId: 't-a', email: 'x@y.cn' });
    const [a, b] = await Promise.all([caches.loadProfile(), caches.loadProfile()]);
    expect(a).toBe(b);
    expect(await caches.loadProfile()).toBe(a);
    expect(cloud.calls()).toEqual(['GET /api/iam/users/me']);
    sessionStore.commit({ token: 'tok-other', tenantId: 't-a', email: 'x@y.cn' });
    expect(caches.cachedProfile()).toBeNull();
    expect((await caches.loadProfile())?.profile.name).toBe('Bearer tok-other');
    expect(cloud.requests).toHaveLength(2);
  });

  test('a failed profile read reads as none and keeps the cache as it was', async () => {
    installFakeCloud({ 'GET /api/iam/users/me': () => ({ status: 503 }) });
    sessionStore.commit({ token: 'tok-fail', tenantId: 't-a', email: 'x@y.cn' });
    expect(await caches.loadProfile()).toBeNull();
    expect(caches.cachedProfile()).toBeNull();
    expect(sessionStore.current().token).toBe('tok-fail');
  });

  test('signing out empties the caches and tells their subscribers', async () => {
    installFakeCloud({
      'GET /api/iam/users/me': () => ok({ email: 'x@y.cn', personalTenantId: 'p-1', profile: {} }),
      'GET /api/iam/users/me/tenants': () => ok([teamA]),
    });
    sessionStore.commit({ token: 'tok-clear', tenantId: 't-a', email: 'x@y.cn' });
    await Promise.all([caches.loadProfile(), caches.loadTenantName(), caches.loadTenantList()]);
    const listener = vi.fn();
    const stop = caches.values.subscribe(listener);
    sessionStore.signOutLocally();
    stop();
    expect(listener).toHaveBeenCalled();
    sessionStore.commit({ token: 'tok-clear', tenantId: 't-a', email: 'x@y.cn' });
    expect(caches.cachedProfile()).toBeNull();
    expect(caches.cachedTenantName()).toBeNull();
    expect(caches.cachedTenantList()).toBeNull();
  });

  test('signing out empties the tenant list even when it is the only cache held', async () => {
    installFakeCloud({ 'GET /api/iam/users/me/tenants': () => ok([teamA]) });
    sessionStore.commit({ token: 'tok-list', tenantId: 't-a', email: 'x@y.cn' });
    expect(await caches.loadTenantList()).toEqual([teamA]);
    sessionStore.signOutLocally();
    sessionStore.commit({ token: 'tok-list', tenantId: 't-a', email: 'x@y.cn' });
    expect(caches.cachedTenantList()).toBeNull();
  });
});

describe('switchTenant', () => {
  test.each<[string, { token: string | null; tenantId: string | null }, string, boolean]>([
    ['to another tenant reloads in it', { token: 'tok', tenantId: 't-a' }, 't-b', true],
    ['to the current tenant does nothing', { token: 'tok', tenantId: 't-a' }, 't-a', false],
    ['without a token does nothing', { token: null, tenantId: null }, 't-b', false],
  ])('%s', (_name, start, target, switches) => {
    sessionStore.commit({ ...start, email: 'x@y.cn' });
    const listener = vi.fn();
    const stop = sessionStore.subscribe(listener);
    account.switchTenant(target);
    stop();
    expect(reload).toHaveBeenCalledTimes(switches ? 1 : 0);
    expect(listener).toHaveBeenCalledTimes(switches ? 1 : 0);
    expect(sessionStore.current().tenantId).toBe(switches ? target : start.tenantId);
    expect(localStorage.getItem(LAST_TENANT_KEY)).toBe(switches ? target : null);
    expect(sessionStore.current().token).toBe(start.token);
  });
});

test.each([
  [{ name: ' 张明 ' }, 'x@y.cn', '张明'],
  [{ name: '   ' }, ' zhang.ming@firm.cn', 'zhang.ming'],
  [{}, 'zhang@a@b', 'zhang'],
  [null, '@firm.cn', null],
  [null, null, null],
])('displayName(%j, %j) = %j', (profile, email, expected) => {
  expect(displayName(profile, email)).toBe(expected);
});
