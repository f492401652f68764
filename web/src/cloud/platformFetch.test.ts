import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { platformFetch } from './platformFetch';
import { NETWORK_FAILURE_TEXT, userMessage } from './userMessage';
import { FakeShell, installFakeShell, removeFakeShell, type FakeExchange } from '../testing/fakeShell';
import { shellFetch } from '../platform/shellHttp';

const API = 'http://127.0.0.1:18080';
const ALL_BYTES = Uint8Array.from({ length: 256 }, (_, i) => i);

let shell: FakeShell;

beforeEach(() => {
  shell = installFakeShell();
  vi.stubGlobal('fetch', vi.fn(() => Promise.reject(new Error('the page fetch must not be used in the shell'))));
});

afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

// Starts a request and hands back the exchange the shell sees.
async function start(input: RequestInfo | URL, init?: RequestInit): Promise<{ exchange: FakeExchange; response: Promise<Response> }> {
  const next = shell.nextExchange();
  const response = platformFetch(input, init);
  response.catch(() => {});
  return { exchange: await next, response };
}

function text(bytes: Uint8Array | null): string {
  return new TextDecoder().decode(bytes ?? new Uint8Array());
}

// The parts of a multipart body, split at the boundary its Content-Type names.
function multipartParts(contentType: string, body: Uint8Array): Array<{ head: string; data: Uint8Array }> {
  const boundary = /boundary=(.+)$/.exec(contentType)?.[1];
  if (!boundary) throw new Error(`no boundary in ${contentType}`);
  const latin1 = Array.from(body, (b) => String.fromCharCode(b)).join('');
  const sections = latin1.split(`--${boundary}`);
  expect(sections[0]).toBe('');
  expect(sections[sections.length - 1]).toBe('--\r\n');
  return sections.slice(1, -1).map((section) => {
    expect(section.startsWith('\r\n') && section.endsWith('\r\n')).toBe(true);
    const split = section.indexOf('\r\n\r\n');
    const data = section.slice(split + 4, -2);
    return { head: section.slice(2, split), data: Uint8Array.from(data, (c) => c.charCodeAt(0)) };
  });
}

describe('the request as the shell receives it', () => {
  test.each<{ what: string; input: RequestInfo | URL; init?: RequestInit; method: string; url: string; headers: Record<string, string>; body: Uint8Array | null }>([
    {
      what: 'a GET with headers and no body',
      input: `${API}/api/iam/users/me`,
      init: { headers: { Accept: 'application/json', Authorization: 'Bearer t' } },
      method: 'GET',
      url: `${API}/api/iam/users/me`,
      headers: { accept: 'application/json', authorization: 'Bearer t' },
      body: null,
    },
    {
      what: 'a JSON text body',
      input: new URL(`${API}/api/main/cases?current=1`),
      init: { method: 'post', headers: { 'Content-Type': 'application/json' }, body: '{"name":"房屋租赁"}' },
      method: 'POST',
      url: `${API}/api/main/cases?current=1`,
      headers: { 'content-type': 'application/json' },
      body: new TextEncoder().encode('{"name":"房屋租赁"}'),
    },
    {
      what: 'a binary body with every byte value',
      input: `${API}/upload`,
      init: { method: 'PUT', body: ALL_BYTES },
      method: 'PUT',
      url: `${API}/upload`,
      headers: {},
      body: ALL_BYTES,
    },
    {
      what: 'a Request given as input',
      input: new Request(`${API}/api/ai/x`, { method: 'DELETE', headers: { 'X-Trace': '1' } }),
      init: undefined,
      method: 'DELETE',
      url: `${API}/api/ai/x`,
      headers: { 'x-trace': '1' },
      body: null,
    },
  ])('$what', async ({ input, init, method, url, headers, body }) => {
    const { exchange } = await start(input, init);
    expect([exchange.method, exchange.url]).toEqual([method, url]);
    for (const [name, value] of Object.entries(headers)) expect(exchange.header(name)).toBe(value);
    expect(exchange.body).toEqual(body);
  });

  test('a form keeps its multipart encoding: the boundary of the header frames byte-exact parts', async () => {
    const form = new FormData();
    form.append('key', 'uploads/案件/a.pdf');
    form.append('policy', 'eyJ4IjoxfQ==');
    form.append('file', new Blob([ALL_BYTES, ALL_BYTES], { type: 'application/pdf' }), 'a.pdf');
    const { exchange } = await start('http://127.0.0.1:18081/', { method: 'POST', body: form });
    const contentType = exchange.header('content-type') ?? '';
    expect(contentType).toMatch(/^multipart\/form-data; boundary=/);
    const parts = multipartParts(contentType, exchange.body ?? new Uint8Array());
    expect(parts.map((part) => /name="([^"]+)"/.exec(part.head)?.[1])).toEqual(['key', 'policy', 'file']);
    expect(text(parts[0].data)).toBe('uploads/案件/a.pdf');
    expect(text(parts[1].data)).toBe('eyJ4IjoxfQ==');
    expect(parts[2].head).toContain('Content-Type: application/pdf');
    expect(parts[2].data).toEqual(Uint8Array.from([...ALL_BYTES, ...ALL_BYTES]));
  });
});

describe('the answer', () => {
  test('carries status, status text, headers and the final address after redirects', async () => {
    const { exchange, response } = await start(`${API}/a`);
    exchange.respond({ status: 404, statusText: 'Not Found', url: `${API}/b`, headers: [['content-type', 'application/json'], ['x-request-id', 'r1']] });
    exchange.chunk('{"message":"不存在"}', true);
    const answer = await response;
    expect([answer.status, answer.statusText, answer.url, answer.ok]).toEqual([404, 'Not Found', `${API}/b`, false]);
    expect(answer.headers.get('x-request-id')).toBe('r1');
    await expect(answer.json()).resolves.toEqual({ message: '不存在' });
  });

  test('streams its body: the first piece is readable before the last one exists', async () => {
    const { exchange, response } = await start(`${API}/api/ai/conversations/c/runs/r/events`);
    exchange.respond({ status: 200, headers: [['content-type', 'text/event-stream']] });
    const answer = await response;
    expect(exchange.reads).toBe(0);
    const reader = (answer.body as ReadableStream<Uint8Array>).getReader();
    const first = reader.read();
    exchange.chunk('data: {"seq":"1"}\n\n');
    expect(text((await first).value ?? null)).toBe('data: {"seq":"1"}\n\n');
    const second = reader.read();
    exchange.chunk(new Uint8Array()); // an empty piece is no end
    exchange.chunk('data: {"seq":"2"}\n\n');
    expect(text((await second).value ?? null)).toBe('data: {"seq":"2"}\n\n');
    const last = reader.read();
    exchange.chunk('', true);
    await expect(last).resolves.toEqual({ done: true, value: undefined });
    expect(shell.names().filter((name) => name === 'http.read_body')).toHaveLength(4);
    expect(exchange.bodyCancelled || exchange.cancelled).toBe(false);
  });

  test('the last piece may carry bytes together with the end', async () => {
    const { exchange, response } = await start(`${API}/file`);
    exchange.respond({ status: 200 });
    exchange.chunk(ALL_BYTES, true);
    expect(new Uint8Array(await (await response).arrayBuffer())).toEqual(ALL_BYTES);
  });

  test.each([
    { status: 204, method: 'DELETE' },
    { status: 205, method: 'POST' },
    { status: 304, method: 'GET' },
    { status: 200, method: 'HEAD' },
  ])('$status to $method has no body, and the shell may let the request go', async ({ status, method }) => {
    const { exchange, response } = await start(`${API}/x`, { method });
    exchange.respond({ status });
    const answer = await response;
    expect(answer.body).toBeNull();
    await expect(answer.text()).resolves.toBe('');
    expect(exchange.reads).toBe(0);
    expect(exchange.bodyCancelled).toBe(true);
  });

  test('a reader that cancels the body stops the shell reading it; a later abort sends nothing', async () => {
    const controller = new AbortController();
    const { exchange, response } = await start(`${API}/events`, { signal: controller.signal });
    exchange.respond({ status: 200 });
    const reader = ((await response).body as ReadableStream<Uint8Array>).getReader();
    const first = reader.read();
    exchange.chunk('data: x\n\n');
    await first;
    await reader.cancel();
    expect(exchange.bodyCancelled).toBe(true);
    controller.abort();
    expect(shell.names()).not.toContain('http.cancel');
  });
});

describe('aborting', () => {
  test('an already aborted signal sends nothing', async () => {
    const controller = new AbortController();
    controller.abort();
    const failure = await shellFetch(`${API}/x`, { method: 'POST', body: 'x', signal: controller.signal }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(DOMException);
    expect((failure as DOMException).name).toBe('AbortError');
    expect(shell.calls).toEqual([]);
  });

  test('while the answer is awaited: the shell cancels and the fetch fails at once with AbortError', async () => {
    const controller = new AbortController();
    const { exchange, response } = await start(`${API}/slow`, { signal: controller.signal });
    await vi.waitFor(() => expect(shell.names()).toContain('http.send'));
    controller.abort();
    await expect(response).rejects.toMatchObject({ name: 'AbortError' });
    expect(exchange.cancelled).toBe(true);
  });

  test('while the body is read: the pending read fails with AbortError', async () => {
    const controller = new AbortController();
    const { exchange, response } = await start(`${API}/events`, { signal: controller.signal });
    exchange.respond({ status: 200 });
    const reader = ((await response).body as ReadableStream<Uint8Array>).getReader();
    const first = reader.read();
    exchange.chunk('data: 1\n\n');
    await first;
    const pending = reader.read();
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
    expect(exchange.cancelled).toBe(true);
    expect(shell.names().filter((name) => name === 'http.cancel')).toHaveLength(1);
  });

  test('an abort reason of the caller is what the fetch fails with, as with the page fetch', async () => {
    const controller = new AbortController();
    const { response } = await start(`${API}/slow`, { signal: controller.signal });
    const reason = new Error('页面已关闭');
    controller.abort(reason);
    await expect(response).rejects.toBe(reason);
  });

  test('once the body has ended an abort sends nothing', async () => {
    const controller = new AbortController();
    const { exchange, response } = await start(`${API}/x`, { signal: controller.signal });
    exchange.respond({ status: 200 });
    exchange.chunk('ok', true);
    await expect((await response).text()).resolves.toBe('ok');
    controller.abort();
    expect(shell.names()).not.toContain('http.cancel');
  });
});

describe('failures reported by the shell', () => {
  const transportText = '网络连接失败（fetch failed）：Could not connect to 127.0.0.1: Connection refused';

  test.each([
    { what: 'refused before sending', fail: (e: FakeExchange) => e.failSend(transportText), at: 'send' },
    { what: 'broken while the body is read', fail: (e: FakeExchange) => e.failBody(transportText), at: 'body' },
  ])('$what: a TypeError with the shell text, shown as the network text', async ({ fail, at }) => {
    const { exchange, response } = await start(`${API}/x`);
    let failure: unknown;
    if (at === 'send') {
      fail(exchange);
      failure = await response.catch((e: unknown) => e);
    } else {
      exchange.respond({ status: 200 });
      const reader = ((await response).body as ReadableStream<Uint8Array>).getReader();
      fail(exchange);
      failure = await reader.read().catch((e: unknown) => e);
    }
    expect(failure).toBeInstanceOf(TypeError);
    expect((failure as Error).message).toBe(transportText);
    expect(userMessage(failure, '加载失败')).toBe(NETWORK_FAILURE_TEXT);
  });

  test('an address outside the permitted set fails without an exchange', async () => {
    shell.handle('http.fetch', () => {
      throw '不允许访问该地址：https://evil.test/';
    });
    const failure = await platformFetch('https://evil.test/').catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(TypeError);
    expect((failure as Error).message).toBe('不允许访问该地址：https://evil.test/');
    expect(shell.names()).toEqual(['http.fetch']);
  });
});

test('request logging also covers the shell path, and the caller still gets the whole body', async () => {
  window.localStorage.setItem('vemo.debugHttp', '1');
  const group = vi.spyOn(console, 'groupCollapsed').mockImplementation(() => {});
  const log = vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'groupEnd').mockImplementation(() => {});
  const { exchange, response } = await start(`${API}/api/iam/sessions`, { method: 'POST', body: '{"password":"p"}' });
  exchange.respond({ status: 200, headers: [['content-type', 'application/json']] });
  exchange.chunk('{"token":"secret"}', true);
  await expect((await response).json()).resolves.toEqual({ token: 'secret' });
  await vi.waitFor(() => expect(group).toHaveBeenCalled());
  expect(group.mock.calls[0].slice(2, 6)).toEqual(['POST', 200, 'color:inherit', `${API}/api/iam/sessions`]);
  expect(log.mock.calls).toEqual([
    ['请求体', { password: '******' }],
    ['响应体', { token: '******' }],
  ]);
});
