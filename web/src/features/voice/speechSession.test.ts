import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { Socket, SocketMessage } from '../../platform/socket';
import type { CaptureHandlers } from './capture';
import { createSpeechSessions, type SpeechDeps } from './speechSession';

function setup(overrides: Partial<SpeechDeps> = {}) {
  const sent: (string | number[])[] = [];
  const log: string[] = [];
  let push: (message: SocketMessage) => void = () => {};
  let capture: CaptureHandlers | null = null;
  const socket: Socket = {
    sendText: vi.fn(async (text: string) => void sent.push(text)),
    sendBinary: vi.fn(async (bytes: Uint8Array) => void sent.push([bytes.length])),
    disconnect: vi.fn(async () => void log.push('disconnect')),
  };
  const deps: SpeechDeps = {
    getToken: () => 'tok',
    getTenantId: () => 't-1',
    capabilities: async () => ({ enabled: true }),
    startCapture: vi.fn(async (handlers: CaptureHandlers) => {
      capture = handlers;
      return { stop: async () => void log.push('capture stopped') };
    }),
    connect: vi.fn(async (_url: string, onMessage: (m: SocketMessage) => void) => {
      push = onMessage;
      return socket;
    }),
    streamUrl: () => 'ws://cloud/api/ai/speech/stream',
    ...overrides,
  };
  const ends: string[] = [];
  const partials: string[] = [];
  const callbacks = {
    partial: (text: string) => partials.push(text),
    level: () => {},
    final: (text: string) => ends.push(`final:${text}`),
    error: (message: string, stable: string) => ends.push(`error:${message}|${stable}`),
  };
  const open = createSpeechSessions(deps);
  return {
    open: (purpose: 'chat' | 'intake' = 'chat') => open(purpose, callbacks),
    server: (message: object | string) => push(typeof message === 'string' ? { kind: 'text', data: message } : { kind: 'text', data: JSON.stringify(message) }),
    close: () => push({ kind: 'close', code: 1006 }),
    audio: (bytes: number) => capture!.onPcm(new Uint8Array(bytes)),
    sent,
    log,
    ends,
    partials,
    deps,
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('opening', () => {
  test('sends the start frame on the stream URL', async () => {
    const s = setup();
    await s.open('intake');
    expect(s.deps.connect).toHaveBeenCalledWith('ws://cloud/api/ai/speech/stream', expect.any(Function));
    expect(JSON.parse(s.sent[0] as string)).toEqual({ type: 'start', authorization: 'Bearer tok', tenantId: 't-1', purpose: 'intake', language: 'zh' });
  });

  const refusals: [string, Partial<SpeechDeps>, string][] = [
    ['no token', { getToken: () => null }, '请先登录'],
    ['no tenant', { getTenantId: () => null }, '请先登录'],
    ['not enabled', { capabilities: async () => ({ enabled: false }) }, '语音识别暂不可用，请改用文字输入'],
    ['access refused', { startCapture: async () => Promise.reject(new DOMException('x', 'NotAllowedError')) }, '未授权麦克风，请在系统设置里允许维墨使用麦克风'],
    ['no device', { startCapture: async () => Promise.reject(new DOMException('x', 'NotFoundError')) }, '没有找到麦克风'],
    ['device busy', { startCapture: async () => Promise.reject(new DOMException('x', 'NotReadableError')) }, '麦克风被其他应用占用'],
    ['other microphone failure', { startCapture: async () => Promise.reject(new Error('采样率不支持')) }, '采样率不支持'],
    ['microphone failure without text', { startCapture: async () => Promise.reject(new Error('')) }, '麦克风不可用'],
    ['socket refused', { connect: async () => Promise.reject(new Error('')) }, '语音服务连接失败'],
  ];
  test.each(refusals)('%s fails with its text', async (_name, overrides, text) => {
    const s = setup(overrides);
    await expect(s.open()).rejects.toThrow(text);
  });

  test('a start that cannot be sent releases the microphone and the socket', async () => {
    const s = setup();
    const failing = vi.fn(async () => Promise.reject(new Error('发送失败')));
    s.deps.connect = vi.fn(async () => ({ sendText: failing, sendBinary: failing, disconnect: async () => void s.log.push('disconnect') }));
    await expect(createSpeechSessions(s.deps)('chat', { partial() {}, level() {}, final() {}, error() {} })).rejects.toThrow('发送失败');
    await vi.runAllTimersAsync();
    expect(s.log).toEqual(['capture stopped', 'disconnect']);
  });
});

describe('sending', () => {
  test('one frame every 100 ms once ready; frames taken before ready are dropped', async () => {
    const s = setup();
    await s.open();
    s.audio(3200 * 3);
    await vi.advanceTimersByTimeAsync(100);
    expect(s.sent.length).toBe(1);
    s.server({ type: 'session.ready' });
    await vi.advanceTimersByTimeAsync(200);
    expect(s.sent.slice(1)).toEqual([[3200], [3200]]);
  });

  test('stop sends the rest in order, an even remainder, then finish', async () => {
    const s = setup();
    const control = await s.open();
    s.server({ type: 'session.ready' });
    s.audio(3200 * 2 + 1001);
    await control.stop();
    expect(s.sent.slice(1)).toEqual([[3200], [3200], [1000], JSON.stringify({ type: 'finish' })]);
    expect(s.log).toContain('capture stopped');
  });
});

describe('ending', () => {
  test('transcripts go through the assembler; session.finished gives its text once', async () => {
    const s = setup();
    const control = await s.open();
    s.server({ type: 'session.ready' });
    s.server({ type: 'transcript.partial', segmentId: 1, text: '合同' });
    s.server({ type: 'transcript.final', segmentId: 1, text: '合同纠纷' });
    s.server({ type: 'transcript.partial', segmentId: 2, text: '案件' });
    s.server('not json');
    s.server({ type: 'transcript.unknown', text: 'x' });
    s.server({ type: 'session.finished', reason: 'completed', text: '合同纠纷案件' });
    s.server({ type: 'session.finished', reason: 'completed', text: 'again' });
    s.close();
    await control.stop();
    await vi.advanceTimersByTimeAsync(30000);
    expect(s.partials).toEqual(['合同', '合同纠纷', '合同纠纷案件']);
    expect(s.ends).toEqual(['final:合同纠纷案件']);
    expect(s.log).toEqual(['capture stopped', 'disconnect']);
  });

  test.each([
    ['AUDIO_LIMIT', '服务端文字', '已到单次录音上限，请分段录入'],
    ['SHUTDOWN', '', '语音服务正在重启，请稍后重新录音'],
    ['SOMETHING_NEW', '服务端的说明', '服务端的说明'],
  ])('session.error %s shows its text and keeps the stable text', async (code, message, text) => {
    const s = setup();
    await s.open();
    s.server({ type: 'session.ready' });
    s.server({ type: 'transcript.final', segmentId: 'a', text: '第一句' });
    s.server({ type: 'transcript.partial', segmentId: 'b', text: '第二' });
    s.server({ type: 'session.error', code, message });
    expect(s.ends).toEqual([`error:${text}|第一句`]);
  });

  test('a close by the server ends with the disconnect text', async () => {
    const s = setup();
    await s.open();
    s.close();
    expect(s.ends).toEqual(['error:语音连接已断开，本次未完整识别|']);
  });

  test('a cancelled result gives the empty text', async () => {
    const s = setup();
    await s.open();
    s.server({ type: 'session.finished', reason: 'cancelled', text: '不该出现' });
    expect(s.ends).toEqual(['final:']);
  });

  test('cancel sends cancel and ends at once with the empty text', async () => {
    const s = setup();
    const control = await s.open();
    s.server({ type: 'session.ready' });
    s.audio(3200);
    control.cancel();
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.sent.slice(1)).toEqual([JSON.stringify({ type: 'cancel' })]);
    expect(s.ends).toEqual(['final:']);
  });
});

describe('limits', () => {
  test('no session.ready within 8 s', async () => {
    const s = setup();
    await s.open();
    await vi.advanceTimersByTimeAsync(7999);
    expect(s.ends).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.ends).toEqual(['error:语音服务无响应，请稍后再试|']);
  });

  test('a session.ready that comes before the start frame is acknowledged keeps the session', async () => {
    const s = setup();
    const connect = s.deps.connect;
    s.deps.connect = vi.fn(async (url: string, onMessage: (m: SocketMessage) => void) => {
      const socket = await connect(url, onMessage);
      return {
        ...socket,
        sendText: async (text: string) => {
          if (JSON.parse(text).type === 'start') onMessage({ kind: 'text', data: JSON.stringify({ type: 'session.ready' }) });
          await socket.sendText(text);
        },
      };
    });
    await s.open();
    await vi.advanceTimersByTimeAsync(10000);
    expect(s.ends).toEqual([]);
    s.audio(3200);
    await vi.advanceTimersByTimeAsync(100);
    expect(s.sent.slice(1)).toEqual([[3200]]);
  });

  test('no result within 25 s of stop', async () => {
    const s = setup();
    const control = await s.open();
    s.server({ type: 'session.ready' });
    await control.stop();
    await vi.advanceTimersByTimeAsync(24999);
    expect(s.ends).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.ends).toEqual(['error:等待识别结果超时|']);
  });

  test('a session.ready that follows stop does not clear the result limit', async () => {
    const s = setup();
    const control = await s.open();
    await control.stop();
    s.server({ type: 'session.ready' });
    await vi.advanceTimersByTimeAsync(25000);
    expect(s.ends).toEqual(['error:等待识别结果超时|']);
  });

  test('the first end wins over a later limit', async () => {
    const s = setup();
    const control = await s.open();
    await control.stop();
    s.server({ type: 'session.finished', reason: 'completed', text: '好' });
    await vi.advanceTimersByTimeAsync(30000);
    s.close();
    expect(s.ends).toEqual(['final:好']);
  });

  test('a failed send during stop ends with the upload text', async () => {
    const s = setup();
    const control = await s.open();
    s.server({ type: 'session.ready' });
    s.audio(3200);
    const socket = vi.mocked(s.deps.connect).mock.results[0].value as Promise<Socket>;
    vi.mocked((await socket).sendBinary).mockRejectedValueOnce(new Error('x'));
    await control.stop();
    expect(s.ends).toEqual(['error:语音上传失败，请检查网络|']);
  });
});
