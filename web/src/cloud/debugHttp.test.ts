import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { describeRequestBody, maskSecrets } from './debugHttp';
import { platformFetch } from './platformFetch';

const OK = 'color:#2f7a50';
const FAIL = 'color:#b23a2e';

let fetchMock: ReturnType<typeof vi.fn>;
let group: ReturnType<typeof vi.spyOn>;
let log: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  fetchMock = vi.fn();
  vi.stubGlobal('fetch', fetchMock);
  group = vi.spyOn(console, 'groupCollapsed').mockImplementation(() => {});
  log = vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'groupEnd').mockImplementation(() => {});
  window.localStorage.setItem('vemo.debugHttp', '1');
});

afterEach(() => {
  vi.restoreAllMocks();
  window.localStorage.clear();
  vi.unstubAllGlobals();
});

function jsonAnswer(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json; charset=utf-8' } });
}

// The group title with its %c/%s placeholders filled, styles dropped.
function title(args: unknown[]): string {
  const [format, ...rest] = args as [string, ...unknown[]];
  let i = 0;
  return format.replace(/%c|%s/g, (spec) => (spec === '%c' ? (i++, '') : String(rest[i++])));
}

async function loggedLines(): Promise<unknown[][]> {
  await vi.waitFor(() => expect(group).toHaveBeenCalled());
  return log.mock.calls;
}

describe('request logging', () => {
  test('a sign-in is logged with password and token masked at any depth', async () => {
    fetchMock.mockResolvedValue(jsonAnswer({ token: 'secret-token', user: { email: 'a@b.cn', session: { token: 'x' } } }));
    const body = JSON.stringify({ email: 'a@b.cn', method: 'password', password: 'hunter2' });
    const response = await platformFetch('/api/iam/sessions', { method: 'post', body });
    await expect(response.json()).resolves.toMatchObject({ token: 'secret-token' });
    const lines = await loggedLines();
    expect(title(group.mock.calls[0])).toMatch(/^POST 200 \/api\/iam\/sessions \d+ms$/);
    expect(group.mock.calls[0].slice(0, 7)).toEqual(['%c%s %s %c%s %c%sms', OK, 'POST', 200, 'color:inherit', '/api/iam/sessions', 'color:#98a1b3']);
    expect(lines).toEqual([
      ['请求体', { email: 'a@b.cn', method: 'password', password: '******' }],
      ['响应体', { token: '******', user: { email: 'a@b.cn', session: { token: '******' } } }],
    ]);
    expect(JSON.stringify(lines)).not.toMatch(/hunter2|secret-token/);
  });

  test('a streamed answer is named by its type and still delivered whole', async () => {
    const chunks = ['data: {"seq":"1"}\n\n', 'data: {"seq":"2"}\n\n'];
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        for (const chunk of chunks) controller.enqueue(new TextEncoder().encode(chunk));
        controller.close();
      },
    });
    fetchMock.mockResolvedValue(new Response(stream, { headers: { 'content-type': 'text/event-stream' } }));
    const response = await platformFetch(new URL('http://127.0.0.1:18080/api/ai/x/events'));
    await expect(response.text()).resolves.toBe(chunks.join(''));
    expect(await loggedLines()).toEqual([['响应体', '[text/event-stream]']]);
    expect(title(group.mock.calls[0])).toMatch(/^GET 200 http:\/\/127\.0\.0\.1:18080\/api\/ai\/x\/events \d+ms$/);
  });

  test.each([
    { what: 'a long text', answer: () => new Response('字'.repeat(4001), { headers: { 'content-type': 'text/plain' } }), shown: `${'字'.repeat(4000)}…（共 4001 字）` },
    { what: 'a plain text', answer: () => new Response('ok', { headers: { 'content-type': 'text/plain' } }), shown: 'ok' },
    { what: 'a binary', answer: () => new Response('x', { headers: { 'content-type': 'application/pdf' } }), shown: '[application/pdf]' },
    { what: 'no content type', answer: () => new Response(new Uint8Array([1])), shown: '[无 content-type]' },
  ])('$what is shown as its rule says', async ({ answer, shown }) => {
    fetchMock.mockResolvedValue(answer());
    await platformFetch('/x');
    expect(await loggedLines()).toEqual([['响应体', shown]]);
  });

  test('an error status is styled as a failure', async () => {
    fetchMock.mockResolvedValue(jsonAnswer({ message: '不存在' }, 404));
    await platformFetch('/api/main/x', { method: 'DELETE' });
    await loggedLines();
    expect(group.mock.calls[0].slice(0, 4)).toEqual(['%c%s %s %c%s %c%sms', FAIL, 'DELETE', 404]);
  });

  test('a failed request is logged with its error and the error passed on', async () => {
    const failure = new TypeError('Failed to fetch');
    fetchMock.mockRejectedValue(failure);
    await expect(platformFetch('/api/iam/users/me')).rejects.toBe(failure);
    expect(title(group.mock.calls[0])).toMatch(/^GET 失败 \/api\/iam\/users\/me \d+ms$/);
    expect(group.mock.calls[0][1]).toBe(FAIL);
    expect(log.mock.calls).toEqual([[failure]]);
  });

  test.each([
    { what: 'the key unset', set: () => window.localStorage.removeItem('vemo.debugHttp') },
    { what: 'a value other than "1"', set: () => window.localStorage.setItem('vemo.debugHttp', 'true') },
    {
      what: 'storage failing',
      set: () =>
        vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
          throw new Error('denied');
        }),
    },
  ])('logging stays off with $what', async ({ set }) => {
    set();
    fetchMock.mockResolvedValue(jsonAnswer({}));
    await platformFetch('/x');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(group).not.toHaveBeenCalled();
    expect(log).not.toHaveBeenCalled();
  });
});

describe('request bodies as logged', () => {
  const form = new FormData();
  form.append('key', 'k');
  form.append('file', new Blob(['x']), 'a.pdf');
  test.each([
    { what: 'JSON text', body: '{"a":[{"password":"p"}]}', shown: { a: [{ password: '******' }] } },
    { what: 'other text', body: `a${'b'.repeat(5000)}`, shown: `a${'b'.repeat(3999)}` },
    { what: 'a form', body: form, shown: '[FormData] key, file' },
    { what: 'a blob', body: new Blob(['x']), shown: '[Blob]' },
    { what: 'bytes', body: new Uint8Array([1]), shown: '[Uint8Array]' },
  ])('$what', ({ body, shown }) => {
    expect(describeRequestBody(body)).toEqual(shown);
  });

  test('masking leaves other values and the original alone', () => {
    const original = { token: 't', list: [{ password: 'p', keep: 1 }], nested: { tokens: 'kept' } };
    expect(maskSecrets(original)).toEqual({ token: '******', list: [{ password: '******', keep: 1 }], nested: { tokens: 'kept' } });
    expect(original.token).toBe('t');
  });
});
