import { ApiError } from '@vemo/norvane-api';
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { apiTransport } from './apiTransport';
import { installFakeShell } from '../testing/fakeShell';

const request = { method: 'POST', url: '/api/iam/sessions', headers: { Accept: 'application/json' }, body: { email: 'a@b.cn' } };

function neverEndingBody(): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      controller.enqueue(new TextEncoder().encode('{"partial":'));
    },
  });
}

let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  fetchMock = vi.fn();
  vi.stubGlobal('fetch', fetchMock);
});

describe('apiTransport', () => {
  test.each([
    { status: 200, text: '', data: null },
    { status: 200, text: '{"token":"t"}', data: { token: 't' } },
    { status: 200, text: '[1,2]', data: [1, 2] },
    { status: 201, text: 'created', data: 'created' },
    { status: 404, text: 'Not Found', data: 'Not Found' },
    { status: 500, text: '{"message":"坏了"}', data: { message: '坏了' } },
  ])('a $status answer "$text" gives $data', async ({ status, text, data }) => {
    fetchMock.mockResolvedValue(new Response(text, { status }));
    await expect(apiTransport(request)).resolves.toEqual({ status, data });
  });

  test('sends the method, headers, JSON body and an abort signal, and clears its timer', async () => {
    vi.useFakeTimers();
    fetchMock.mockResolvedValue(new Response('{}', { status: 200 }));
    await apiTransport(request);
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/api/iam/sessions');
    expect(init.method).toBe('POST');
    expect(init.headers).toEqual({ Accept: 'application/json' });
    expect(init.body).toBe('{"email":"a@b.cn"}');
    expect(init.signal).toBeInstanceOf(AbortSignal);
    expect(vi.getTimerCount()).toBe(0);
  });

  test('a call without a body sends none', async () => {
    fetchMock.mockResolvedValue(new Response('null', { status: 200 }));
    await apiTransport({ method: 'GET', url: '/api/iam/users/me', headers: {} });
    expect('body' in (fetchMock.mock.calls[0][1] as RequestInit)).toBe(false);
  });

  test.each([
    { what: 'no answer at all', answer: () => new Promise<Response>(() => {}), after: 60_000, timeoutMs: undefined },
    { what: 'a body that never ends', answer: async () => new Response(neverEndingBody()), after: 60_000, timeoutMs: undefined },
    { what: 'a shorter timer of the request', answer: () => new Promise<Response>(() => {}), after: 1_500, timeoutMs: 1_500 },
  ])('$what fails with TIMEOUT after the timer', async ({ answer, after, timeoutMs }) => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    fetchMock.mockImplementation((_url: string, init: RequestInit) => {
      signal = init.signal ?? undefined;
      return answer();
    });
    const outcome = apiTransport({ ...request, timeoutMs }).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(after - 1);
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = (await outcome) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect([error.code, error.status, error.message]).toEqual(['TIMEOUT', 0, '网络不可用，请求超时']);
    expect(signal?.aborted).toBe(true);
  });

  test('a failure without an answer becomes NETWORK_ERROR', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(apiTransport(request)).rejects.toMatchObject({ name: 'ApiError', code: 'NETWORK_ERROR', status: 0, message: '网络不可用' });
  });

  test('an ApiError passes unchanged', async () => {
    const own = new ApiError({ message: '自定义', status: 0, code: 'NO_TENANT' });
    fetchMock.mockRejectedValue(own);
    await expect(apiTransport(request)).rejects.toBe(own);
  });

  test('inside the shell the request goes through its HTTP facility and the answer is read back', async () => {
    const shell = installFakeShell();
    const exchange = shell.nextExchange();
    const outcome = apiTransport({ ...request, url: 'http://127.0.0.1:18080/api/iam/sessions' });
    const sent = await exchange;
    expect([sent.method, sent.url, sent.header('accept')]).toEqual(['POST', 'http://127.0.0.1:18080/api/iam/sessions', 'application/json']);
    expect(new TextDecoder().decode(sent.body ?? new Uint8Array())).toBe('{"email":"a@b.cn"}');
    sent.respond({ status: 201, headers: [['content-type', 'application/json']] });
    sent.chunk('{"token":');
    sent.chunk('"t-1"}', true);
    await expect(outcome).resolves.toEqual({ status: 201, data: { token: 't-1' } });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  test.each([
    { what: 'before the answer', answered: false },
    { what: 'while the body is read', answered: true },
  ])('inside the shell the timer fires $what: TIMEOUT, and the shell is told to cancel', async ({ answered }) => {
    vi.useFakeTimers();
    const shell = installFakeShell();
    const exchange = shell.nextExchange();
    const outcome = apiTransport(request).catch((error: unknown) => error);
    const sent = await exchange;
    if (answered) {
      sent.respond({ status: 200 });
      sent.chunk('{"partial":');
    }
    await vi.advanceTimersByTimeAsync(60_000);
    await expect(outcome).resolves.toMatchObject({ code: 'TIMEOUT', status: 0 });
    expect(sent.cancelled).toBe(true);
  });

  test('inside the shell a transport failure becomes NETWORK_ERROR', async () => {
    const shell = installFakeShell();
    const exchange = shell.nextExchange();
    const outcome = apiTransport(request);
    (await exchange).failSend('网络连接失败（fetch failed）：Connection refused');
    await expect(outcome).rejects.toMatchObject({ code: 'NETWORK_ERROR', message: '网络不可用' });
  });
});
