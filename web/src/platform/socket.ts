import { decodeBase64, encodeBase64 } from './base64';
import { invoke, isDesktopShell, listen } from './shell';

export type SocketMessage =
  | { kind: 'text'; data: string }
  | { kind: 'binary'; data: Uint8Array }
  | { kind: 'close'; code: number };

export interface Socket {
  sendText(text: string): Promise<void>;
  sendBinary(bytes: Uint8Array): Promise<void>;
  // A normal close; nothing reaches the listener afterwards.
  disconnect(): Promise<void>;
}

export const SOCKET_CONNECT_FAILED = '语音服务连接失败';
export const SPEECH_STREAM_PATH = '/api/ai/speech/stream';

// The speech stream's address: on the given cloud origin inside the shell, on the
// page's origin in a plain browser.
export function speechStreamUrl(apiOrigin: string): string {
  if (isDesktopShell()) {
    return apiOrigin.replace(/\/+$/, '').replace(/^http/, 'ws') + SPEECH_STREAM_PATH;
  }
  const scheme = window.location.protocol === 'https:' ? 'wss' : 'ws';
  return `${scheme}://${window.location.host}${SPEECH_STREAM_PATH}`;
}

export function connectSocket(url: string, onMessage: (message: SocketMessage) => void): Promise<Socket> {
  return isDesktopShell() ? connectShellSocket(url, onMessage) : connectBrowserSocket(url, onMessage);
}

// The shell rejects with plain strings; callers of the socket read an error's message.
async function shellCall<T = unknown>(name: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args);
  } catch (reason) {
    throw reason instanceof Error ? reason : new Error(String(reason));
  }
}

function shellMessage(payload: unknown): SocketMessage | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { kind, data, code } = payload as { kind?: unknown; data?: unknown; code?: unknown };
  if (kind === 'text' && typeof data === 'string') return { kind, data };
  if (kind === 'binary' && typeof data === 'string') return { kind, data: decodeBase64(data) };
  if (kind === 'close' && typeof code === 'number') return { kind, code };
  return null;
}

async function connectShellSocket(url: string, onMessage: (message: SocketMessage) => void): Promise<Socket> {
  const id = await shellCall<number>('ws.connect', { url });
  // The shell pushes nothing before its reply, so no message is missed here.
  let listening = true;
  const unlisten = listen(`ws:${id}`, (payload) => {
    const message = shellMessage(payload);
    if (message === null || !listening) return;
    if (message.kind === 'close') stopListening();
    onMessage(message);
  });
  function stopListening() {
    listening = false;
    unlisten();
  }
  return {
    async sendText(text) {
      await shellCall('ws.send', { id, kind: 'text', data: text });
    },
    async sendBinary(bytes) {
      await shellCall('ws.send', { id, kind: 'binary', data: encodeBase64(bytes) });
    },
    async disconnect() {
      stopListening();
      await shellCall('ws.close', { id }).catch(() => {});
    },
  };
}

function connectBrowserSocket(url: string, onMessage: (message: SocketMessage) => void): Promise<Socket> {
  return new Promise((resolve, reject) => {
    let socket: WebSocket;
    try {
      socket = new WebSocket(url);
    } catch {
      reject(new Error(SOCKET_CONNECT_FAILED));
      return;
    }
    socket.binaryType = 'arraybuffer';
    let open = false;
    const detach = () => {
      socket.onopen = null;
      socket.onerror = null;
      socket.onmessage = null;
      socket.onclose = null;
    };
    socket.onopen = () => {
      open = true;
      resolve({
        sendText: async (text) => socket.send(text),
        sendBinary: async (bytes) => socket.send(bytes),
        async disconnect() {
          detach();
          socket.close(1000);
        },
      });
    };
    socket.onerror = () => {
      if (open) return;
      detach();
      reject(new Error(SOCKET_CONNECT_FAILED));
    };
    socket.onclose = (event) => {
      if (!open) {
        detach();
        reject(new Error(SOCKET_CONNECT_FAILED));
        return;
      }
      detach();
      onMessage({ kind: 'close', code: event.code });
    };
    socket.onmessage = (event: MessageEvent) => {
      if (typeof event.data === 'string') onMessage({ kind: 'text', data: event.data });
      else if (event.data instanceof ArrayBuffer) onMessage({ kind: 'binary', data: new Uint8Array(event.data) });
    };
  });
}
