import { describe, expect, test, vi } from 'vitest';
import { ApiClient, queryText, type ApiClientOptions, type TransportRequest, type TransportResponse } from './client';
import { ApiError } from './errors';

function makeClient(overrides: Partial<ApiClientOptions> = {}, answer: TransportResponse = { status: 200, data: null }) {
  const sent: TransportRequest[] = [];
  const client = new ApiClient({
    baseUrl: 'https://api.vemo.test//',
    getToken: () => 'tok',
    getTenantId: () => 'T1',
    transport: async (request) => {
      sent.push(request);
      return answer;
    },
    ...overrides,
  });
  return { client, sent };
}

function caught(run: () => unknown): ApiError {
  try {
    run();
  } catch (error) {
    if (error instanceof ApiError) return error;
    throw error;
  }
  throw new Error('expected an ApiError');
}

describe('query text', () => {
  test.each([
    [undefined, ''],
    [{}, ''],
    [{ status: null, keyword: undefined }, ''],
    [{ current: 1, status: null, keyword: '房屋 租赁' }, '?current=1&keyword=%E6%88%BF%E5%B1%8B%20%E7%A7%9F%E8%B5%81'],
    [{ 'a&b': 'x=y/z', pinned: false, n: 0 }, '?a%26b=x%3Dy%2Fz&pinned=false&n=0'],
  ])('%j gives %s', (query, text) => {
    expect(queryText(query)).toBe(text);
  });
});

describe('url, tenant path and headers', () => {
  test('url trims the base and keeps the service word', () => {
    const { client } = makeClient();
    expect(client.url('main', '/matters', { current: 2 })).toBe('https://api.vemo.test/api/main/matters?current=2');
    expect(makeClient({ baseUrl: '' }).client.url('iam', '/users/me')).toBe('/api/iam/users/me');
  });

  test('tenant path encodes the tenant id', () => {
    expect(makeClient({ getTenantId: () => '团队 1/x' }).client.tenantPath('/matters')).toBe(
      '/tenants/%E5%9B%A2%E9%98%9F%201%2Fx/matters',
    );
  });

  test.each([null, ''])('tenant id %j raises NO_TENANT', (tenantId) => {
    const error = caught(() => makeClient({ getTenantId: () => tenantId }).client.tenantPath('/matters'));
    expect([error.status, error.code, error.message]).toEqual([0, 'NO_TENANT', '尚未选择租户，请重新登录']);
  });

  test.each([
    ['abc', { Authorization: 'Bearer abc' }],
    [null, {}],
    ['', {}],
  ])('token %j gives headers %j', (token, headers) => {
    expect(makeClient({ getToken: () => token }).client.authHeaders()).toEqual(headers);
  });
});

describe('one call', () => {
  test('a call with a body sends the JSON headers and the timeout option', async () => {
    const { client, sent } = makeClient({ timeoutMs: 5000 });
    await client.call('iam', 'POST', '/tenants', { body: { name: '甲' }, query: { x: 1 } });
    expect(sent).toEqual([
      {
        method: 'POST',
        url: 'https://api.vemo.test/api/iam/tenants?x=1',
        headers: { Accept: 'application/json', Authorization: 'Bearer tok', 'Content-Type': 'application/json' },
        body: { name: '甲' },
        timeoutMs: 5000,
      },
    ]);
  });

  test('a call without a body or token sends only Accept and no timeout key', async () => {
    const { client, sent } = makeClient({ getToken: () => null });
    await client.call('iam', 'GET', '/users/me');
    expect(sent).toEqual([{ method: 'GET', url: 'https://api.vemo.test/api/iam/users/me', headers: { Accept: 'application/json' } }]);
  });

  test('a tenant call without a tenant sends nothing; an untenanted call still goes out', async () => {
    const { client, sent } = makeClient({ getTenantId: () => null });
    await expect(client.tenantCall('main', 'GET', '/matters')).rejects.toMatchObject({ code: 'NO_TENANT', status: 0 });
    expect(sent).toEqual([]);
    await client.call('main', 'GET', '/case-causes/civil');
    expect(sent.map((r) => r.url)).toEqual(['https://api.vemo.test/api/main/case-causes/civil']);
  });
});

describe('reading an answer', () => {
  test.each([
    { status: 200, data: { id: 1 } },
    { status: 204, data: null },
    { status: 201, data: 'plain text' },
  ])('a $status answer returns its data', ({ status, data }) => {
    expect(makeClient().client.unwrap({ status, data }, true)).toEqual(data);
  });

  test.each([
    { status: 500, data: { message: '  ' }, error: { message: '服务暂时不可用，请稍后再试', code: 'HTTP_500', details: { message: '  ' } } },
    { status: 404, data: 'Not Found', error: { message: '请求的资源不存在', code: 'HTTP_404' }, absent: ['details', 'type', 'field'] },
    { status: 418, data: null, error: { message: '请求失败（HTTP 418）', code: 'HTTP_418' }, absent: ['details'] },
    { status: 400, data: null, error: { message: '请求参数有误', code: 'HTTP_400' } },
    { status: 403, data: {}, error: { message: '没有权限执行此操作', code: 'HTTP_403', details: {} } },
    { status: 409, data: { code: '' }, error: { message: '操作冲突，请刷新后重试', code: 'HTTP_409' } },
    { status: 422, data: { message: 7 }, error: { message: '请求内容无法处理', code: 'HTTP_422' } },
    { status: 429, data: null, error: { message: '请求过于频繁，请稍后再试' } },
    { status: 503, data: null, error: { message: '服务暂时不可用，请稍后再试', code: 'HTTP_503' } },
    { status: 302, data: null, error: { message: '请求失败（HTTP 302）' } },
    {
      status: 400,
      data: { message: '标题不能为空', code: 'VALIDATION_FAILED', type: 'validation', field: 'title', details: [] },
      error: {
        message: '标题不能为空',
        code: 'VALIDATION_FAILED',
        type: 'validation',
        field: 'title',
        details: { message: '标题不能为空', code: 'VALIDATION_FAILED', type: 'validation', field: 'title', details: [] },
      },
    },
    { status: 400, data: { type: 1, field: ['x'] }, error: { message: '请求参数有误' }, absent: ['type', 'field'] },
    { status: 400, data: [1, 2], error: { message: '请求参数有误', code: 'HTTP_400', details: [1, 2] } },
  ] as Array<{ status: number; data: unknown; error: object; absent?: string[] }>)('a $status answer with $data raises $error', ({ status, data, error, absent = [] }) => {
    const raised = caught(() => makeClient().client.unwrap({ status, data }, true));
    expect(raised.name).toBe('ApiError');
    expect(raised.status).toBe(status);
    expect(raised).toMatchObject(error);
    for (const key of absent) expect(key in raised).toBe(false);
  });
});

describe('401', () => {
  test('an authenticated call signs out first, then raises the body message', async () => {
    const order: string[] = [];
    const onUnauthorized = vi.fn(() => order.push('signed out'));
    const { client } = makeClient({ onUnauthorized }, { status: 401, data: { message: '令牌已失效' } });
    const failure = client.call('iam', 'GET', '/users/me').catch((error: ApiError) => {
      order.push(error.message);
    });
    await failure;
    expect(order).toEqual(['signed out', '令牌已失效']);
  });

  test('without a body message the status text is used', async () => {
    const onUnauthorized = vi.fn();
    const { client } = makeClient({ onUnauthorized }, { status: 401, data: null });
    await expect(client.call('iam', 'GET', '/users/me')).rejects.toMatchObject({ message: '登录已过期，请重新登录', code: 'HTTP_401' });
    expect(onUnauthorized).toHaveBeenCalledTimes(1);
  });

  test('a 401 to a call without a token leaves the session alone', async () => {
    const onUnauthorized = vi.fn();
    const { client } = makeClient({ onUnauthorized, getToken: () => null }, { status: 401, data: { message: '邮箱或密码错误' } });
    await expect(client.call('iam', 'POST', '/sessions', { body: {} })).rejects.toMatchObject({ message: '邮箱或密码错误' });
    expect(onUnauthorized).not.toHaveBeenCalled();
  });

  test('other statuses never sign out', async () => {
    const onUnauthorized = vi.fn();
    const { client } = makeClient({ onUnauthorized }, { status: 403, data: null });
    await expect(client.call('iam', 'GET', '/users/me')).rejects.toBeInstanceOf(ApiError);
    expect(onUnauthorized).not.toHaveBeenCalled();
  });
});
