import type { ReactNode } from 'react';
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { toast } from '../../shared/toast';
import { SpeechServicesProvider } from './speechServices';
import type { OpenSpeechSession, SpeechCallbacks, SpeechControl } from './speechSession';
import { useDictation } from './useDictation';

interface Opening {
  callbacks: SpeechCallbacks;
  control: SpeechControl & { stop: ReturnType<typeof vi.fn>; cancel: ReturnType<typeof vi.fn> };
  resolve: () => void;
  reject: (reason: unknown) => void;
}

function setup() {
  const openings: Opening[] = [];
  const open: OpenSpeechSession = vi.fn(
    (_purpose, callbacks) =>
      new Promise<SpeechControl>((resolve, reject) => {
        const control = { stop: vi.fn(async () => {}), cancel: vi.fn() };
        openings.push({ callbacks, control, resolve: () => resolve(control), reject });
      }),
  );
  const received: string[] = [];
  const wrapper = ({ children }: { children: ReactNode }) => <SpeechServicesProvider open={open}>{children}</SpeechServicesProvider>;
  const hook = renderHook(() => useDictation('intake', (text) => received.push(text)), { wrapper });
  const settle = async (fn: () => void) => {
    await act(async () => fn());
  };
  return { open, openings, received, hook, settle, current: () => hook.result.current };
}

let info: ReturnType<typeof vi.spyOn>;
let error: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  info = vi.spyOn(toast, 'info').mockImplementation(() => {});
  error = vi.spyOn(toast, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

describe('useDictation', () => {
  test('goes through starting, recording and finishing, and hands over the trimmed text once', async () => {
    const s = setup();
    await s.settle(() => s.current().start());
    await s.settle(() => s.current().start());
    expect(s.open).toHaveBeenCalledTimes(1);
    expect(vi.mocked(s.open).mock.calls[0][0]).toBe('intake');
    expect(s.current().phase).toBe('starting');
    await s.settle(() => s.openings[0].resolve());
    expect(s.current().phase).toBe('recording');
    await s.settle(() => s.openings[0].callbacks.partial('二零'));
    await s.settle(() => s.openings[0].callbacks.level(0.4));
    expect([s.current().liveText, s.current().level.current]).toEqual(['二零', 0.4]);
    await s.settle(() => s.current().stop());
    expect(s.current().phase).toBe('finishing');
    expect(s.openings[0].control.stop).toHaveBeenCalled();
    await s.settle(() => s.openings[0].callbacks.final('  2025 '));
    expect(s.received).toEqual(['2025']);
    expect([s.current().phase, s.current().liveText, s.current().level.current]).toEqual(['idle', '', 0]);
  });

  test.each([
    ['an empty final', (c: SpeechCallbacks) => c.final('  '), [], ['info', '没有听清，再说一次']],
    ['an error with finished segments', (c: SpeechCallbacks) => c.error('已到单次录音上限，请分段录入', ' 第一句 '), ['第一句'], ['error', '已到单次录音上限，请分段录入']],
    ['an error without', (c: SpeechCallbacks) => c.error('语音连接已断开，本次未完整识别', ''), [], ['error', '语音连接已断开，本次未完整识别']],
  ])('%s', async (_name, end, received, [kind, text]) => {
    const s = setup();
    await s.settle(() => s.current().start());
    await s.settle(() => s.openings[0].resolve());
    await s.settle(() => end(s.openings[0].callbacks));
    expect(s.received).toEqual(received);
    expect(kind === 'info' ? info : error).toHaveBeenCalledWith(text);
    expect(s.current().phase).toBe('idle');
  });

  test.each([
    [new Error('请先登录'), '请先登录'],
    [new Error(''), '语音识别不可用'],
    ['not an error', '语音识别不可用'],
  ])('a failed opening shows its message (%s)', async (reason, text) => {
    const s = setup();
    await s.settle(() => s.current().start());
    await s.settle(() => s.openings[0].reject(reason));
    expect(error).toHaveBeenCalledWith(text);
    expect(s.current().phase).toBe('idle');
  });

  test('a session that opens after cancel is cancelled at once and its callbacks are ignored', async () => {
    const s = setup();
    await s.settle(() => s.current().start());
    await s.settle(() => s.current().cancel());
    expect(s.current().phase).toBe('idle');
    await s.settle(() => s.openings[0].resolve());
    expect(s.openings[0].control.cancel).toHaveBeenCalled();
    expect(s.current().phase).toBe('idle');
    await s.settle(() => s.openings[0].callbacks.partial('旧的'));
    await s.settle(() => s.openings[0].callbacks.final('旧的'));
    expect([s.current().liveText, s.received]).toEqual(['', []]);

    // A new start is not held up by the old one.
    await s.settle(() => s.current().start());
    expect(s.open).toHaveBeenCalledTimes(2);
  });

  test('a failure of an abandoned opening shows nothing', async () => {
    const s = setup();
    await s.settle(() => s.current().start());
    await s.settle(() => s.current().cancel());
    await s.settle(() => s.openings[0].reject(new Error('没有找到麦克风')));
    expect(error).not.toHaveBeenCalled();
  });

  test('unmounting cancels the running session, and one still opening once it opens', async () => {
    const running = setup();
    await running.settle(() => running.current().start());
    await running.settle(() => running.openings[0].resolve());
    running.hook.unmount();
    expect(running.openings[0].control.cancel).toHaveBeenCalled();

    const opening = setup();
    await opening.settle(() => opening.current().start());
    opening.hook.unmount();
    await act(async () => opening.openings[0].resolve());
    expect(opening.openings[0].control.cancel).toHaveBeenCalled();
    await act(async () => opening.openings[0].callbacks.final('晚到'));
    expect(opening.received).toEqual([]);
    expect(info).not.toHaveBeenCalled();
  });
});
