import { describe, expect, test, vi } from 'vitest';
import { ApiError, createApiClient } from '@vemo/norvane-api';
import type { ChatRunEvent } from './chatRunEvents';
import { followChatRun, readChatRunEvents } from './chatRunStream';
import type { DraftingRunEvent } from './draftingRunEvents';
import { readDraftingRunEvents } from './draftingRunStream';

const API = 'http://cloud.test';
const RUN_EVENTS = `${API}/api/ai/tenants/t1/conversations/c1/runs/r1/events`;
const DOC_EVENTS = `${API}/api/ai/tenants/t1/documents/d1/runs/r1/events`;

function aiCalls(tenantId: string | null = 't1') {
  const api = createApiClient({
    baseUrl: API,
    getToken: () => 'tok',
    getTenantId: () => tenantId,
    transport: async () => {
      throw new Error('run streams never use the timed transport');
    },
  });
  return api.ai;
}

/** The bytes of one block as the stand-in writes it. */
const frame = (type: string, seq: number | string, payload: object = {}) =>
  `event: ${type}\ndata: ${JSON.stringify({ type, seq: String(seq), payload })}\n\n`;
const delta = (seq: number, text: string) => frame('content.delta', seq, { channel: 'text', text });
const finished = (seq: number, status = 'completed') => frame('run.finished', seq, { status, errorCode: null });

interface Connection {
  status?: number;
  noBody?: boolean;
  chunks?: Array<string | Uint8Array>;
  /** After the chunks: the body ends, the connection breaks, or nothing more comes until an abort. */
  then?: 'end' | 'break' | 'hang';
}

/**
 * The page's fetch answering the scripted connections in turn. Bodies are handed over one chunk per read and fail
 * with the signal's reason on an abort, as the page's fetch does.
 */
function serve(...connections: Connection[]) {
  const requests: Array<{ url: string; method: string; headers: RequestInit['headers']; body: unknown }> = [];
  const cancelled: boolean[] = [];
  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const index = requests.length;
    requests.push({ url: String(input), method: init?.method ?? 'GET', headers: init?.headers, body: init?.body });
    const connection = connections[index];
    if (!connection) throw new Error(`connection ${index + 1} was not expected`);
    const status = connection.status ?? 200;
    if (connection.noBody) return new Response(null, { status });
    const signal = init?.signal;
    signal?.throwIfAborted();
    const queue = (connection.chunks ?? []).map((chunk) => (typeof chunk === 'string' ? new TextEncoder().encode(chunk) : chunk));
    const body = new ReadableStream<Uint8Array>(
      {
        start(controller) {
          signal?.addEventListener('abort', () => controller.error(signal.reason), { once: true });
        },
        pull(controller) {
          const chunk = queue.shift();
          const then = connection.then ?? 'end';
          // A body that ends is closed with its last chunk: once that is read, an abort no longer fails the read.
          if (chunk) controller.enqueue(chunk);
          if (queue.length === 0 && then === 'end') return controller.close();
          if (chunk) return;
          if (then === 'break') return controller.error(new TypeError('network error'));
          return new Promise<void>(() => {});
        },
        cancel() {
          cancelled[index] = true;
        },
      },
      { highWaterMark: 0 },
    );
    return new Response(body, { status, headers: { 'Content-Type': 'text/event-stream' } });
  });
  vi.stubGlobal('fetch', fetch);
  return { requests, cancelled, fetch };
}

function collect<E>() {
  const events: E[] = [];
  return { events, onEvent: (event: E) => void events.push(event) };
}

const urls = (requests: Array<{ url: string }>) => requests.map((request) => request.url);
const texts = (events: ChatRunEvent[]) => events.flatMap((event) => (event.type === 'content.delta' ? [event.text] : []));

describe('one connection to a chat run', () => {
  test('asks for the run events with the stream headers and no body, then delivers them in order', async () => {
    const { requests } = serve({ chunks: [frame('run.started', 1) + frame('stage.updated', 2, { stage: 'triage' }), delta(3, '违约'), finished(4)] });
    const { events, onEvent } = collect<ChatRunEvent>();
    const result = await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(result).toEqual({ finished: true, lastSeq: '4' });
    expect(events.map((event) => event.type)).toEqual(['run.started', 'stage.updated', 'content.delta', 'run.finished']);
    expect(requests).toHaveLength(1);
    const [request] = requests;
    expect([request.method, request.url, request.body]).toEqual(['GET', RUN_EVENTS, undefined]);
    expect(request.headers).toEqual({ Accept: 'text/event-stream', Authorization: 'Bearer tok' });
  });

  test.each([
    ['a sequence number', '17', `${RUN_EVENTS}?afterSeq=17`],
    ['zero', '0', `${RUN_EVENTS}?afterSeq=0`],
    ['null', null, RUN_EVENTS],
    ['nothing', undefined, RUN_EVENTS],
  ])('afterSeq given as %s', async (_name, afterSeq, url) => {
    const { requests } = serve({ chunks: [finished(18)] });
    await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, afterSeq, onEvent: () => {} });
    expect(requests.map((request) => request.url)).toEqual([url]);
  });

  test('two events in one chunk, the first run.finished: only it is delivered and the body is cancelled', async () => {
    const { cancelled } = serve({ chunks: [finished(5) + delta(6, '多余')], then: 'hang' });
    const { events, onEvent } = collect<ChatRunEvent>();
    const result = await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(result).toEqual({ finished: true, lastSeq: '5' });
    expect(events).toEqual([{ type: 'run.finished', seq: '5', status: 'completed', errorCode: null }]);
    expect(cancelled[0]).toBe(true);
  });

  test('the body ends in an unterminated block: not delivered, the run unfinished', async () => {
    serve({ chunks: [delta(1, '甲'), delta(2, '乙').slice(0, -1)] });
    const { events, onEvent } = collect<ChatRunEvent>();
    const result = await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(result).toEqual({ finished: false, lastSeq: '1' });
    expect(texts(events)).toEqual(['甲']);
  });

  test('an event with a numeric seq is delivered with an empty one and leaves lastSeq alone', async () => {
    const numeric = `data: ${JSON.stringify({ type: 'content.delta', seq: 5, payload: { channel: 'text', text: '乙' } })}\n\n`;
    serve({ chunks: [delta(4, '甲'), numeric] });
    const { events, onEvent } = collect<ChatRunEvent>();
    const result = await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(result).toEqual({ finished: false, lastSeq: '4' });
    expect(events.map((event) => event.seq)).toEqual(['4', '']);
  });

  test('malformed blocks, comments and an unknown type are skipped; the stream goes on', async () => {
    serve({
      chunks: [': keep-alive\n\n', 'data: {not json\n\n', frame('stage.updated', 1, { stage: 'plan' }), frame('run.progress', 2), delta(3, '甲'), finished(4)],
    });
    const { events, onEvent } = collect<ChatRunEvent>();
    const result = await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(result.finished).toBe(true);
    expect(events.map((event) => event.seq)).toEqual(['3', '4']);
  });

  // "违约责任" is 12 bytes; every cut inside one of its characters must still decode whole.
  test.each([1, 2, 4, 5, 7, 11])('a multibyte character cut after byte %d of the text is decoded whole', async (cut) => {
    const bytes = new TextEncoder().encode(delta(1, '违约责任') + finished(2));
    const start = new TextEncoder().encode(delta(1, '违约责任')).indexOf(0xe8); // the first byte of 违
    serve({ chunks: [bytes.slice(0, start + cut), bytes.slice(start + cut)] });
    const { events, onEvent } = collect<ChatRunEvent>();
    await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(texts(events)).toEqual(['违约责任']);
  });

  test('a four-byte character arriving one byte per chunk is decoded whole', async () => {
    const bytes = new TextEncoder().encode(delta(1, '⚖️𠀀') + finished(2));
    serve({ chunks: Array.from(bytes, (byte) => Uint8Array.of(byte)) });
    const { events, onEvent } = collect<ChatRunEvent>();
    await readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    expect(texts(events)).toEqual(['⚖️𠀀']);
  });

  test.each([
    ['status 502', { status: 502, chunks: [finished(1)] }, 'SSE 连接失败（502）'],
    ['status 404', { status: 404, chunks: [finished(1)] }, 'SSE 连接失败（404）'],
    ['no body', { noBody: true }, 'SSE 响应没有可读流'],
  ])('%s fails with a plain error and delivers nothing', async (_name, connection, message) => {
    serve(connection);
    const onEvent = vi.fn();
    const outcome = readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent });
    await expect(outcome).rejects.toThrow(new Error(message));
    await expect(outcome).rejects.not.toBeInstanceOf(ApiError);
    expect(onEvent).not.toHaveBeenCalled();
  });

  test('a refused stream has its body cancelled', async () => {
    const { cancelled } = serve({ status: 503, chunks: [finished(1)], then: 'hang' });
    await expect(readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent: () => {} })).rejects.toThrow();
    expect(cancelled[0]).toBe(true);
  });

  test('without a tenant it fails with NO_TENANT and sends nothing', async () => {
    const { fetch } = serve({ chunks: [finished(1)] });
    const outcome = readChatRunEvents(aiCalls(null).conversations, 'c1', 'r1', { signal: new AbortController().signal, onEvent: () => {} });
    await expect(outcome).rejects.toMatchObject({ code: 'NO_TENANT' });
    expect(fetch).not.toHaveBeenCalled();
  });

  test('a stream that lasts keeps no timer running, and each event arrives before the body ends', async () => {
    vi.useFakeTimers();
    serve({ chunks: [delta(1, '甲')], then: 'hang' });
    const controller = new AbortController();
    const { events, onEvent } = collect<ChatRunEvent>();
    const outcome = readChatRunEvents(aiCalls().conversations, 'c1', 'r1', { signal: controller.signal, onEvent });
    await vi.waitFor(() => expect(texts(events)).toEqual(['甲']));
    expect(vi.getTimerCount()).toBe(0);
    controller.abort();
    await expect(outcome).rejects.toMatchObject({ name: 'AbortError' });
  });
});

describe('following a chat run', () => {
  const follow = (controller = new AbortController(), onEvent: (event: ChatRunEvent) => void = () => {}) =>
    followChatRun(aiCalls().conversations, 'c1', 'r1', { signal: controller.signal, onEvent });

  test('run.finished on the first connection: one connection, true', async () => {
    const { requests } = serve({ chunks: [delta(1, '甲'), finished(2)] });
    await expect(follow()).resolves.toBe(true);
    expect(urls(requests)).toEqual([RUN_EVENTS]);
  });

  test.each<[string, Connection, string]>([
    ['ends unfinished after seq 17', { chunks: [delta(16, '甲'), delta(17, '乙')] }, `${RUN_EVENTS}?afterSeq=17`],
    ['breaks after seq 9', { chunks: [delta(8, '甲'), delta(9, '乙')], then: 'break' }, `${RUN_EVENTS}?afterSeq=9`],
    ['ends after events without a seq', { chunks: [`data: ${JSON.stringify({ type: 'run.started', payload: {} })}\n\n`] }, RUN_EVENTS],
    ['is refused with 502', { status: 502 }, RUN_EVENTS],
    ['has no body', { noBody: true }, RUN_EVENTS],
    [
      'ends after a numeric seq following seq 3',
      { chunks: [delta(3, '甲'), `data: ${JSON.stringify({ type: 'run.started', seq: 4, payload: {} })}\n\n`] },
      `${RUN_EVENTS}?afterSeq=3`,
    ],
  ])('the first connection %s: one reconnect, resuming after the last seq delivered', async (_name, first, secondUrl) => {
    const { requests } = serve(first, { chunks: [delta(18, '丙'), finished(19)] });
    const { events, onEvent } = collect<ChatRunEvent>();
    await expect(follow(undefined, onEvent)).resolves.toBe(true);
    expect(urls(requests)).toEqual([RUN_EVENTS, secondUrl]);
    expect(events.at(-1)).toMatchObject({ type: 'run.finished', seq: '19' });
  });

  test('a break after seq 9 delivers every event once when the service resumes after 9', async () => {
    const { requests } = serve(
      { chunks: [delta(8, '甲'), delta(9, '乙'), delta(10, '丙').slice(0, 20)], then: 'break' },
      { chunks: [delta(10, '丙'), finished(11)] },
    );
    const { events, onEvent } = collect<ChatRunEvent>();
    await expect(follow(undefined, onEvent)).resolves.toBe(true);
    expect(urls(requests)).toEqual([RUN_EVENTS, `${RUN_EVENTS}?afterSeq=9`]);
    expect(events.map((event) => event.seq)).toEqual(['8', '9', '10', '11']);
    expect(texts(events)).toEqual(['甲', '乙', '丙']);
  });

  test('two unfinished ends: false, and never a third connection', async () => {
    const { requests } = serve({ chunks: [delta(17, '甲')] }, { chunks: [delta(18, '乙')] }, { chunks: [finished(19)] });
    await expect(follow()).resolves.toBe(false);
    expect(urls(requests)).toEqual([RUN_EVENTS, `${RUN_EVENTS}?afterSeq=17`]);
  });

  test.each<[string, Connection, string]>([
    ['a refusal', { status: 502 }, 'SSE 连接失败（502）'],
    ['a break', { chunks: [delta(18, '乙')], then: 'break' }, 'network error'],
  ])('the second connection fails with %s: the failure is passed on, no third connection', async (_name, second, message) => {
    const { requests } = serve({ status: 502 }, second, { chunks: [finished(19)] });
    await expect(follow()).rejects.toThrow(message);
    expect(requests).toHaveLength(2);
  });

  test('an abort during the first connection is passed on, with no reconnect', async () => {
    const { requests } = serve({ chunks: [delta(1, '甲')], then: 'hang' }, { chunks: [finished(2)] });
    const controller = new AbortController();
    const outcome = follow(controller, (event) => {
      if (event.seq === '1') queueMicrotask(() => controller.abort());
    });
    await expect(outcome).rejects.toMatchObject({ name: 'AbortError' });
    expect(requests).toHaveLength(1);
  });

  test('a first connection that ends normally after an abort: false, with no reconnect', async () => {
    const { requests } = serve({ chunks: [delta(1, '甲')] }, { chunks: [finished(2)] });
    const controller = new AbortController();
    // The whole body had arrived: the read after the abort reports its end, not a failure.
    const outcome = follow(controller, () => controller.abort());
    await expect(outcome).resolves.toBe(false);
    expect(requests).toHaveLength(1);
  });

  test('an abort before the request is passed on, with no reconnect', async () => {
    const { requests } = serve({ chunks: [finished(1)] }, { chunks: [finished(1)] });
    const controller = new AbortController();
    controller.abort();
    await expect(follow(controller)).rejects.toMatchObject({ name: 'AbortError' });
    expect(requests).toHaveLength(1);
  });
});

describe('the drafting stream', () => {
  const read = (onEvent: (event: DraftingRunEvent) => void = () => {}, signal = new AbortController().signal) =>
    readDraftingRunEvents(aiCalls().documents, 'd1', 'r1', { signal, onEvent });

  test('asks once, never with afterSeq, and delivers drafting events up to run.finished, then cancels', async () => {
    const { requests, cancelled } = serve({
      chunks: [
        frame('stage.updated', 1, { stage: 'render' }),
        frame('section.started', 2, { sectionKey: 'facts' }) + frame('section.delta', 3, { sectionKey: 'facts', text: '原告诉称' }),
        frame('run.finished', 4, { status: 'cancelled', errorCode: null }) + frame('section.delta', 5, { sectionKey: 'facts', text: '多余' }),
      ],
      then: 'hang',
    });
    const { events, onEvent } = collect<DraftingRunEvent>();
    await expect(read(onEvent)).resolves.toBe(true);
    expect(events).toEqual([
      { type: 'stage.updated', seq: '1', stage: 'render' },
      { type: 'section.started', seq: '2', sectionKey: 'facts', index: 0, total: 0 },
      { type: 'section.delta', seq: '3', sectionKey: 'facts', text: '原告诉称' },
      { type: 'run.finished', seq: '4', status: 'cancelled', errorCode: null },
    ]);
    expect(urls(requests)).toEqual([DOC_EVENTS]);
    expect(requests[0].headers).toEqual({ Accept: 'text/event-stream', Authorization: 'Bearer tok' });
    expect(cancelled[0]).toBe(true);
  });

  test('a stream that ends first: false, with no reconnect', async () => {
    const { requests } = serve({ chunks: [frame('section.delta', 7, { sectionKey: 'facts', text: '甲' })] }, { chunks: [finished(8)] });
    await expect(read()).resolves.toBe(false);
    expect(requests).toHaveLength(1);
  });

  test.each([
    ['status 503', { status: 503 }, '起草事件流连接失败（503）'],
    ['no body', { noBody: true }, '起草事件流没有可读内容'],
  ])('%s fails with a plain error and no reconnect', async (_name, connection, message) => {
    const { requests } = serve(connection, { chunks: [finished(1)] });
    const outcome = read();
    await expect(outcome).rejects.toThrow(new Error(message));
    await expect(outcome).rejects.not.toBeInstanceOf(ApiError);
    expect(requests).toHaveLength(1);
  });
});
