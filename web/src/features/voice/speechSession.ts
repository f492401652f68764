import type { Socket, SocketMessage } from '../../platform/socket';
import { createAssembler } from './assembler';
import type { Capture, StartCapture } from './capture';
import { createFramer } from './framer';
import { SPEECH_ERROR_TEXTS, SPEECH_TEXTS, microphoneMessage } from './speechTexts';

export type SpeechPurpose = 'chat' | 'intake';

export const SEND_TICK_MS = 100;
export const READY_LIMIT_MS = 8000;
export const RESULT_LIMIT_MS = 25000;
export const SPEECH_LANGUAGE = 'zh';

export interface SpeechCallbacks {
  /** The transcript so far, every segment. */
  partial: (text: string) => void;
  level: (level: number) => void;
  final: (text: string) => void;
  /** The stable text holds the segments that were final before the error. */
  error: (message: string, stableText: string) => void;
}

export interface SpeechControl {
  stop(): Promise<void>;
  cancel(): void;
}

export interface SpeechDeps {
  getToken: () => string | null;
  getTenantId: () => string | null;
  capabilities: () => Promise<{ enabled: boolean }>;
  startCapture: StartCapture;
  connect: (url: string, onMessage: (message: SocketMessage) => void) => Promise<Socket>;
  streamUrl: () => string;
}

export type OpenSpeechSession = (purpose: SpeechPurpose, callbacks: SpeechCallbacks) => Promise<SpeechControl>;

const SERVER_TYPES = new Set(['session.ready', 'transcript.partial', 'transcript.final', 'session.finished', 'session.error']);

function messageOf(reason: unknown, fallback: string): string {
  const message = reason instanceof Error ? reason.message : typeof reason === 'string' ? reason : '';
  return message || fallback;
}

function serverMessage(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
    const type = (value as { type?: unknown }).type;
    return typeof type === 'string' && SERVER_TYPES.has(type) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : '');

/**
 * One dictation over the speech stream. Fails (rejects with an Error whose message is the Chinese text) before
 * it is open; once open it ends exactly once, through `final` or `error`. The ready limit and the result limit
 * are separate timers, so a late "session.ready" after stop never clears the wait for the result.
 */
export function createSpeechSessions(deps: SpeechDeps): OpenSpeechSession {
  return async (purpose, callbacks) => {
    const token = deps.getToken();
    const tenantId = deps.getTenantId();
    if (!token || !tenantId) throw new Error(SPEECH_TEXTS.signIn);
    const { enabled } = await deps.capabilities();
    if (!enabled) throw new Error(SPEECH_TEXTS.unavailable);

    const assembler = createAssembler();
    const framer = createFramer();
    let queue: Uint8Array[] = [];
    let ready = false;
    let done = false;
    let capture: Capture | null = null;
    let socket: Socket | null = null;
    let sendTimer: ReturnType<typeof setInterval> | null = null;
    let readyTimer: ReturnType<typeof setTimeout> | null = null;
    let resultTimer: ReturnType<typeof setTimeout> | null = null;

    const release = () => {
      if (sendTimer !== null) clearInterval(sendTimer);
      if (readyTimer !== null) clearTimeout(readyTimer);
      if (resultTimer !== null) clearTimeout(resultTimer);
      sendTimer = readyTimer = resultTimer = null;
      queue = [];
      void capture?.stop().catch(() => {});
      void socket?.disconnect().catch(() => {});
    };
    const endWith = (result: { text: string } | { error: string }) => {
      if (done) return;
      done = true;
      release();
      if ('text' in result) callbacks.final(result.text);
      else callbacks.error(result.error, assembler.stableText());
    };
    const fail = (message: string) => endWith({ error: message });

    const dispatch = (message: SocketMessage) => {
      if (done) return;
      if (message.kind === 'close') return fail(SPEECH_TEXTS.disconnected);
      if (message.kind !== 'text') return;
      const m = serverMessage(message.data);
      if (m === null) return;
      switch (m.type) {
        case 'session.ready':
          ready = true;
          if (readyTimer !== null) clearTimeout(readyTimer);
          readyTimer = null;
          return;
        case 'transcript.partial':
        case 'transcript.final':
          assembler.update(String(m.segmentId), textOf(m.text), m.type === 'transcript.final');
          return callbacks.partial(assembler.fullText());
        case 'session.finished':
          return endWith({ text: m.reason === 'cancelled' ? '' : textOf(m.text) });
        case 'session.error': {
          const code = textOf(m.code);
          return fail(Object.hasOwn(SPEECH_ERROR_TEXTS, code) ? SPEECH_ERROR_TEXTS[code] : textOf(m.message));
        }
      }
    };

    try {
      capture = await deps.startCapture({
        onLevel: (level) => {
          if (!done) callbacks.level(level);
        },
        onPcm: (bytes) => {
          if (!done) queue.push(...framer.push(bytes));
        },
      });
    } catch (reason) {
      done = true;
      release();
      throw new Error(microphoneMessage(reason));
    }

    try {
      socket = await deps.connect(deps.streamUrl(), dispatch);
      await socket.sendText(JSON.stringify({ type: 'start', authorization: `Bearer ${token}`, tenantId, purpose, language: SPEECH_LANGUAGE }));
    } catch (reason) {
      done = true;
      release();
      throw new Error(messageOf(reason, SPEECH_TEXTS.connectFailed));
    }

    // The answer to the start frame may come before its send is acknowledged (the shell carries both).
    if (!ready) readyTimer = setTimeout(() => fail(SPEECH_TEXTS.noReady), READY_LIMIT_MS);
    sendTimer = setInterval(() => {
      const frame = queue.shift();
      if (frame === undefined || !socket || !ready) return;
      socket.sendBinary(frame).catch(() => fail(SPEECH_TEXTS.uploadFailed));
    }, SEND_TICK_MS);

    return {
      async stop() {
        if (done || !socket) return;
        try {
          await capture?.stop();
          const rest = framer.flush();
          if (rest) queue.push(rest);
          if (sendTimer !== null) clearInterval(sendTimer);
          sendTimer = null;
          while (queue.length > 0 && !done) await socket.sendBinary(queue.shift()!);
          queue = [];
          if (done) return;
          await socket.sendText(JSON.stringify({ type: 'finish' }));
          if (!done) resultTimer = setTimeout(() => fail(SPEECH_TEXTS.resultTimeout), RESULT_LIMIT_MS);
        } catch {
          fail(SPEECH_TEXTS.uploadFailed);
        }
      },
      cancel() {
        if (done || !socket) return;
        queue = [];
        socket.sendText(JSON.stringify({ type: 'cancel' })).catch(() => {});
        endWith({ text: '' });
      },
    };
  };
}
