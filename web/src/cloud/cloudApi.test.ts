import { describe, expect, test, vi } from 'vitest';
import { VEMO_API_ORIGIN } from '../deploy';
import { apiBaseUrl, createCloudApi } from './cloudApi';

describe('cloudApi', () => {
  test('the base address is the page origin in a browser and the cloud origin in the shell', () => {
    expect(apiBaseUrl()).toBe('');
    window.__VEMO_SHELL__ = { invoke: async () => null };
    expect(apiBaseUrl()).toBe(VEMO_API_ORIGIN);
  });

  test('only the window tests\' bundle follows the test origin the shell names', () => {
    window.__VEMO_SHELL__ = { invoke: async () => null };
    window.__VEMO_E2E_API_ORIGIN__ = 'http://127.0.0.1:40123';
    try {
      expect(apiBaseUrl()).toBe(VEMO_API_ORIGIN);
      vi.stubEnv('MODE', 'e2e');
      expect(apiBaseUrl()).toBe('http://127.0.0.1:40123');
      delete window.__VEMO_E2E_API_ORIGIN__;
      expect(apiBaseUrl()).toBe(VEMO_API_ORIGIN);
    } finally {
      vi.unstubAllEnvs();
      delete window.__VEMO_E2E_API_ORIGIN__;
    }
  });

  test('token and tenant are read from the session at every call, and a 401 signs out', async () => {
    const fetchMock = vi.fn(async () => new Response('{"message":"令牌已失效"}', { status: 401 }));
    vi.stubGlobal('fetch', fetchMock);
    const current = { token: 'first', tenant: 'T 1' };
    const signOutLocally = vi.fn();
    const api = createCloudApi({ getToken: () => current.token, getTenantId: () => current.tenant, signOutLocally });

    current.token = 'second';
    await expect(api.iam.me()).rejects.toMatchObject({ status: 401, message: '令牌已失效' });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('/api/iam/users/me');
    expect(init.headers).toEqual({ Accept: 'application/json', Authorization: 'Bearer second' });
    expect(signOutLocally).toHaveBeenCalledTimes(1);
  });

  test('a client aimed at another address still carries the session and signs out on a 401', async () => {
    const fetchMock = vi.fn(async () => new Response('', { status: 401 }));
    vi.stubGlobal('fetch', fetchMock);
    const signOutLocally = vi.fn();
    const api = createCloudApi({ getToken: () => 'tok', getTenantId: () => 't1', signOutLocally }, 'http://127.0.0.1:40123/');
    await expect(api.iam.me()).rejects.toMatchObject({ status: 401, message: '登录已过期，请重新登录' });
    const [url, init] = fetchMock.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe('http://127.0.0.1:40123/api/iam/users/me');
    expect(init.headers).toMatchObject({ Authorization: 'Bearer tok' });
    expect(signOutLocally).toHaveBeenCalledTimes(1);
  });
});
