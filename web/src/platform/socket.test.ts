import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { FakeShell, installFakeShell, removeFakeShell } from '../testing/fakeShell';
import { decodeBase64, encodeBase64 } from './base64';
import { VEMO_API_ORIGIN } from '../deploy';
import { connectSocket, SOCKET_CONNECT_FAILED, speechStreamUrl, type SocketMessage } from './socket';

const URL_ = 'ws://127.0.0.1:18080/api/ai/speech/stream';
const FRAME = Uint8Array.from({ length: 3200 }, (_, i) => (i * 31 + 7) & 0xff);

function setPageUrl(url: string): void {
  (window as unknown as { happyDOM: { setURL(url: string): void } }).happyDOM.setURL(url);
}

afterEach(() => {
  removeFakeShell();
  vi.unstubAllGlobals();
});

describe('the stream address', () => {
  test.each([
    { base: null, url: URL_ },
    { base: 'https://api.vemo.cn', url: 'wss://api.vemo.cn/api/ai/speech/stream' },
    { base: 'https://api.vemo.cn/', url: 'wss://api.vemo.cn/api/ai/speech/stream' },
    { base: 'http://10.0.0.2:8080//', url: 'ws://10.0.0.2:8080/api/ai/speech/stream' },
  ])('inside the shell, base $base gives $url', ({ base: value, url }) => {
    installFakeShell();
    expect(speechStreamUrl(value ?? VEMO_API_ORIGIN)).toBe(url);
  });

  test.each([
    { page: 'https://app.vemo.cn/cases/1', url: 'wss://app.vemo.cn/api/ai/speech/stream' },
    { page: 'http://127.0.0.1:5173/', url: 'ws://127.0.0.1:5173/api/ai/speech/stream' },
  ])('in a browser, page $page gives $url', ({ page, url }) => {
    setPageUrl(page);
    expect(speechStreamUrl('https://api.vemo.cn')).toBe(url);
  });
});

describe('inside the shell', () => {
  let shell: FakeShell;
  let received: SocketMessage[];
  const onMessage = (message: SocketMessage) => received.push(message);

  beforeEach(() => {
    shell = installFakeShell();
    shell.handle('ws.connect', () => 7).handle('ws.send', () => null).handle('ws.close', () => null);
    received = [];
  });

  test('messages of its own channel arrive as text and bytes; a 3,200-byte frame round-trips exact', async () => {
    const socket = await connectSocket(URL_, onMessage);
    expect(shell.calls[0]).toEqual(['ws.connect', { url: URL_ }]);
    await socket.sendText('{"type":"start"}');
    await socket.sendBinary(FRAME);
    const [[, text], [, binary]] = shell.calls.slice(1);
    expect(text).toEqual({ id: 7, kind: 'text', data: '{"type":"start"}' });
    expect(binary).toMatchObject({ id: 7, kind: 'binary' });
    expect(decodeBase64(String(binary.data))).toEqual(FRAME);

    shell.push('ws:7', { kind: 'text', data: '{"type":"session.ready"}' });
    shell.push('ws:8', { kind: 'text', data: 'another socket' });
    shell.push('ws:7', { kind: 'binary', data: encodeBase64(FRAME) });
    shell.push('ws:7', { kind: 'mystery' });
    expect(received).toEqual([
      { kind: 'text', data: '{"type":"session.ready"}' },
      { kind: 'binary', data: FRAME },
    ]);
  });

  test('a close by the other side is delivered once and ends the subscription', async () => {
    await connectSocket(URL_, onMessage);
    shell.push('ws:7', { kind: 'close', code: 1006 });
    shell.push('ws:7', { kind: 'text', data: 'late' });
    expect(received).toEqual([{ kind: 'close', code: 1006 }]);
    expect(shell.listenerCount('ws:7')).toBe(0);
  });

  test('disconnect closes in the shell and stops listening, even when the close fails', async () => {
    shell.handle('ws.close', () => {
      throw '连接不存在';
    });
    const socket = await connectSocket(URL_, onMessage);
    await expect(socket.disconnect()).resolves.toBeUndefined();
    expect(shell.calls.at(-1)).toEqual(['ws.close', { id: 7 }]);
    expect(shell.listenerCount('ws:7')).toBe(0);
    shell.push('ws:7', { kind: 'close', code: 1000 });
    expect(received).toEqual([]);
  });

  test.each([
    { what: 'connecting', op: 'ws.connect', run: () => connectSocket(URL_, onMessage) },
    { what: 'sending', op: 'ws.send', run: async () => (await connectSocket(URL_, onMessage)).sendText('x') },
  ])('a failure while $what rejects with an error carrying the shell text', async ({ op, run }) => {
    shell.handle(op, () => {
      throw '语音服务连接失败：Connection refused';
    });
    const failure = await run().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('语音服务连接失败：Connection refused');
  });
});

// A browser WebSocket driven by the test.
class FakeWebSocket {
  static last: FakeWebSocket | null = null;
  binaryType = 'blob';
  sent: unknown[] = [];
  closedWith: number | null = null;
  onopen: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onclose: ((event: { code: number }) => void) | null = null;
  onmessage: ((event: { data: unknown }) => void) | null = null;
  constructor(readonly url: string) {
    FakeWebSocket.last = this;
  }
  send(data: unknown) {
    this.sent.push(data);
  }
  close(code: number) {
    this.closedWith = code;
  }
}

describe('in a browser', () => {
  let received: SocketMessage[];
  const onMessage = (message: SocketMessage) => received.push(message);

  beforeEach(() => {
    received = [];
    FakeWebSocket.last = null;
    vi.stubGlobal('WebSocket', FakeWebSocket);
  });

  async function opened() {
    const connecting = connectSocket(URL_, onMessage);
    const socket = FakeWebSocket.last as FakeWebSocket;
    socket.onopen?.();
    return { socket: await connecting, browser: socket };
  }

  test('connects on open with array buffers, passes frames both ways and reports a close', async () => {
    const { socket, browser } = await opened();
    expect([browser.url, browser.binaryType]).toEqual([URL_, 'arraybuffer']);
    await socket.sendText('{"type":"finish"}');
    await socket.sendBinary(FRAME);
    expect(browser.sent).toEqual(['{"type":"finish"}', FRAME]);
    browser.onmessage?.({ data: 'hello' });
    browser.onmessage?.({ data: FRAME.slice().buffer });
    browser.onclose?.({ code: 1011 });
    expect(received).toEqual([
      { kind: 'text', data: 'hello' },
      { kind: 'binary', data: FRAME },
      { kind: 'close', code: 1011 },
    ]);
  });

  test.each([
    { what: 'an error', fail: (s: FakeWebSocket) => s.onerror?.() },
    { what: 'a close', fail: (s: FakeWebSocket) => s.onclose?.({ code: 1006 }) },
  ])('$what before opening rejects with the connection text', async ({ fail }) => {
    const connecting = connectSocket(URL_, onMessage);
    fail(FakeWebSocket.last as FakeWebSocket);
    await expect(connecting).rejects.toThrow(SOCKET_CONNECT_FAILED);
    expect(received).toEqual([]);
  });

  test('disconnect closes normally and nothing reaches the listener afterwards', async () => {
    const { socket, browser } = await opened();
    await socket.disconnect();
    expect(browser.closedWith).toBe(1000);
    browser.onclose?.({ code: 1000 });
    expect(received).toEqual([]);
  });
});
