import { describe, expect, test } from 'vitest';
import type { TransportRequest } from './client';
import { createApiClient } from './createApiClient';

// One row per endpoint method: what the wire must carry, written out by hand.
interface Row {
  op: string;
  via?: unknown[]; // arguments of a group factory on the way (execution, container)
  args?: unknown[];
  method?: string;
  url?: string;
  body?: unknown; // absent: the request has no body
  reply?: unknown;
  result?: unknown;
  builds?: unknown; // methods that build a value and send nothing
}

const API = 'https://api.vemo.test';
const SESSION_TENANT = 'T1';

const IAM: Row[] = [
  {
    op: 'iam.login',
    args: ['a@b.cn', 'pw'],
    method: 'POST',
    url: `${API}/api/iam/sessions`,
    body: { email: 'a@b.cn', method: 'password', password: 'pw' },
    reply: { token: 'tk' },
    result: { token: 'tk' },
  },
  { op: 'iam.logout', method: 'DELETE', url: `${API}/api/iam/sessions/current` },
  { op: 'iam.me', method: 'GET', url: `${API}/api/iam/users/me` },
  { op: 'iam.myTenants', method: 'GET', url: `${API}/api/iam/users/me/tenants`, reply: [{ id: 'T1', name: '个人', type: 'personal' }], result: [{ id: 'T1', name: '个人', type: 'personal' }] },
  {
    op: 'iam.register',
    args: [{ email: 'a@b.cn', verificationId: 'v1', code: '123456', password: 'pw' }],
    method: 'POST',
    url: `${API}/api/iam/users`,
    body: { email: 'a@b.cn', verificationId: 'v1', code: '123456', password: 'pw' },
  },
  {
    op: 'iam.setPassword',
    args: [{ verificationId: 'v1', code: '123456', password: 'pw2' }],
    method: 'PUT',
    url: `${API}/api/iam/users/me/password`,
    body: { verificationId: 'v1', code: '123456', password: 'pw2' },
  },
  {
    op: 'iam.resetPassword',
    args: [{ email: 'a@b.cn', verificationId: 'v2', code: '654321', password: 'pw3' }],
    method: 'POST',
    url: `${API}/api/iam/users/password-resets`,
    body: { email: 'a@b.cn', verificationId: 'v2', code: '654321', password: 'pw3' },
  },
  { op: 'iam.setProfile', args: [{ name: '张三', firm: null }], method: 'PUT', url: `${API}/api/iam/users/me/profile`, body: { name: '张三', firm: null } },
  { op: 'iam.acceptInvitation', args: ['inv tok'], method: 'POST', url: `${API}/api/iam/users/me/memberships`, body: { token: 'inv tok' } },
  {
    op: 'iam.requestEmailCode',
    args: ['a@b.cn', 'registration'],
    method: 'POST',
    url: `${API}/api/iam/email-verifications`,
    body: { email: 'a@b.cn', purpose: 'registration' },
    reply: { verificationId: 'v9' },
    result: { verificationId: 'v9' },
  },
  { op: 'iam.roles', method: 'GET', url: `${API}/api/iam/roles` },
  { op: 'iam.tenantAccess', args: ['t/2'], method: 'GET', url: `${API}/api/iam/access/tenants/t%2F2` },
  { op: 'iam.tenants.create', args: ['律所'], method: 'POST', url: `${API}/api/iam/tenants`, body: { name: '律所' } },
  { op: 'iam.tenants.get', args: ['T2'], method: 'GET', url: `${API}/api/iam/tenants/T2` },
  { op: 'iam.tenants.rename', args: ['T2', '新名'], method: 'PATCH', url: `${API}/api/iam/tenants/T2`, body: { name: '新名' } },
  { op: 'iam.tenants.listMembers', args: ['T2'], method: 'GET', url: `${API}/api/iam/tenants/T2/members?current=1&pageSize=100` },
  {
    op: 'iam.tenants.setMemberRole',
    args: ['T2', 'u 1', 'admin'],
    method: 'PUT',
    url: `${API}/api/iam/tenants/T2/members/u%201/role`,
    body: { role: 'admin' },
  },
  { op: 'iam.tenants.removeMember', args: ['T2', 'u1'], method: 'DELETE', url: `${API}/api/iam/tenants/T2/members/u1` },
  { op: 'iam.tenants.listInvitations', args: ['T2', { current: 2 }], method: 'GET', url: `${API}/api/iam/tenants/T2/invitations?current=2&pageSize=100` },
  { op: 'iam.tenants.invite', args: ['T2', 'c@d.cn'], method: 'POST', url: `${API}/api/iam/tenants/T2/invitations`, body: { email: 'c@d.cn' } },
  { op: 'iam.tenants.revokeInvitation', args: ['T2', 'i1'], method: 'DELETE', url: `${API}/api/iam/tenants/T2/invitations/i1` },
];

const ROWS: Row[] = [...IAM];

// Group factories and the arguments the guard opens them with.
const FACTORIES: Record<string, unknown[]> = {
  'main.execution': ['m1'],
  'main.container': [{ kind: 'matter', id: 'm1' }],
};

type Api = ReturnType<typeof createApiClient>;

function setup(tenantId: string | null = SESSION_TENANT) {
  const sent: TransportRequest[] = [];
  let reply: unknown = null;
  const api = createApiClient({
    baseUrl: `${API}/`,
    getToken: () => 'tok',
    getTenantId: () => tenantId,
    transport: async (request) => {
      sent.push(request);
      return { status: 200, data: reply };
    },
  });
  return { api, sent, answerWith: (data: unknown) => (reply = data) };
}

function resolve(api: Api, row: Row): (...args: unknown[]) => unknown {
  const names = row.op.split('.');
  let target: unknown = api;
  for (const name of names.slice(0, -1)) {
    let next = (target as Record<string, unknown>)[name];
    if (typeof next === 'function') next = next(...(row.via ?? []));
    target = next;
  }
  const fn = (target as Record<string, unknown>)[names[names.length - 1]];
  if (typeof fn !== 'function') throw new Error(`${row.op} is not a method`);
  return fn as (...args: unknown[]) => unknown;
}

function walk(value: unknown, prefix: string, out: string[]): void {
  for (const [key, inner] of Object.entries(value as Record<string, unknown>)) {
    const path = `${prefix}.${key}`;
    if (typeof inner === 'function') {
      if (path in FACTORIES) walk(inner(...FACTORIES[path]), path, out);
      else out.push(path);
    } else if (typeof inner === 'object' && inner !== null) {
      walk(inner, path, out);
    }
  }
}

async function run(row: Row, tenantId: string | null = SESSION_TENANT) {
  const { api, sent, answerWith } = setup(tenantId);
  answerWith(row.reply ?? null);
  const result = await resolve(api, row)(...(row.args ?? []));
  return { result, sent };
}

function label(row: Row): string {
  return row.via ? `${row.op} via ${JSON.stringify(row.via)} ${JSON.stringify(row.args ?? [])}` : `${row.op} ${JSON.stringify(row.args ?? [])}`;
}

describe('endpoint catalogue', () => {
  test.each(ROWS.filter((row) => row.builds === undefined).map((row) => [label(row), row] as const))('%s', async (_, row) => {
    const { result, sent } = await run(row);
    expect(sent).toHaveLength(1);
    const [request] = sent;
    expect([request.method, request.url]).toEqual([row.method, row.url]);
    if (row.body === undefined) {
      expect('body' in request).toBe(false);
      expect(request.headers['Content-Type']).toBeUndefined();
    } else {
      expect(request.body).toEqual(row.body);
      expect(request.headers['Content-Type']).toBe('application/json');
    }
    expect(request.headers.Authorization).toBe('Bearer tok');
    if ('result' in row) expect(result).toEqual(row.result);
  });

  test.each(ROWS.filter((row) => row.builds !== undefined).map((row) => [label(row), row] as const))('%s builds without sending', async (_, row) => {
    const { result, sent } = await run(row);
    expect(sent).toEqual([]);
    expect(result).toEqual(row.builds);
  });

  // Without a tenant, tenant-scoped methods fail before sending; the rest go out unchanged.
  test.each(ROWS.map((row) => [label(row), row] as const))('%s without a tenant', async (_, row) => {
    const scoped = row.builds === undefined ? row.url!.includes(`/tenants/${SESSION_TENANT}/`) : row.op.endsWith('eventsUrl');
    if (scoped) {
      const { api, sent } = setup(null);
      await expect(Promise.resolve().then(() => resolve(api, row)(...(row.args ?? [])))).rejects.toMatchObject({ code: 'NO_TENANT', status: 0 });
      expect(sent).toEqual([]);
    } else {
      const { sent } = await run(row, null);
      expect(sent.map((r) => [r.method, r.url])).toEqual(row.builds === undefined ? [[row.method, row.url]] : []);
    }
  });

  test('every method of every service has a row, and every row names a method', () => {
    const { api } = setup();
    const methods: string[] = [];
    for (const service of ['iam', 'main', 'ai', 'knowledge'] as const) {
      const group = (api as Record<string, unknown>)[service];
      if (group !== undefined) walk(group, service, methods);
    }
    const covered = new Set(ROWS.map((row) => row.op));
    expect(methods.filter((op) => !covered.has(op))).toEqual([]);
    expect([...covered].filter((op) => !methods.includes(op))).toEqual([]);
  });
});
