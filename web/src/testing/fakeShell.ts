import { decodeBase64, encodeBase64 } from '../platform/base64';

// An in-memory desktop shell behind window.__VEMO_SHELL__, answering the script
// bridge's operations as the real one does: replies resolve, failures reject with
// plain strings, pushes reach listen() callbacks.

export type Handler = (args: Record<string, unknown>) => unknown;

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

// A promise the test settles; a rejection nobody awaits is not reported as unhandled.
export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  promise.catch(() => {});
  return { promise, resolve, reject };
}

export interface SentAnswer {
  status: number;
  statusText?: string;
  url?: string;
  headers?: Array<[string, string]>;
}

// One request made through http.fetch, driven by the test.
export class FakeExchange {
  readonly rid: number;
  readonly method: string;
  readonly url: string;
  readonly headers: Array<[string, string]>;
  readonly body: Uint8Array | null;
  cancelled = false;
  bodyCancelled = false;
  private readonly sent = deferred<unknown>();
  private readonly chunks: Array<{ chunkBase64: string; done: boolean } | { failure: string }> = [];
  private waiting: Deferred<unknown> | null = null;
  reads = 0;

  constructor(rid: number, args: Record<string, unknown>) {
    this.rid = rid;
    this.method = String(args.method);
    this.url = String(args.url);
    this.headers = args.headers as Array<[string, string]>;
    this.body = args.bodyBase64 === null ? null : decodeBase64(String(args.bodyBase64));
  }

  header(name: string): string | undefined {
    return this.headers.find(([key]) => key.toLowerCase() === name.toLowerCase())?.[1];
  }

  respond(answer: SentAnswer): void {
    this.sent.resolve({ statusText: '', url: this.url, headers: [], ...answer });
  }

  failSend(text: string): void {
    this.sent.reject(text);
  }

  // A piece of the body; done marks the last one.
  chunk(data: string | Uint8Array, done = false): void {
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
    this.offer({ chunkBase64: encodeBase64(bytes), done });
  }

  failBody(text: string): void {
    this.offer({ failure: text });
  }

  send(): Promise<unknown> {
    return this.sent.promise;
  }

  read(): Promise<unknown> {
    this.reads += 1;
    const next = this.chunks.shift();
    if (next) return 'failure' in next ? Promise.reject(next.failure) : Promise.resolve(next);
    this.waiting = deferred<unknown>();
    return this.waiting.promise;
  }

  cancel(): void {
    this.cancelled = true;
    this.sent.reject('请求已取消');
    this.waiting?.reject('请求已取消');
    this.waiting = null;
  }

  private offer(item: { chunkBase64: string; done: boolean } | { failure: string }): void {
    const waiting = this.waiting;
    if (!waiting) {
      this.chunks.push(item);
      return;
    }
    this.waiting = null;
    if ('failure' in item) waiting.reject(item.failure);
    else waiting.resolve(item);
  }
}

export class FakeShell {
  readonly calls: Array<[string, Record<string, unknown>]> = [];
  readonly exchanges: FakeExchange[] = [];
  private readonly handlers = new Map<string, Handler>();
  private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();
  private readonly fetched: Array<(exchange: FakeExchange) => void> = [];

  constructor() {
    this.handle('http.fetch', (args) => {
      const exchange = new FakeExchange(this.exchanges.length + 1, args);
      this.exchanges.push(exchange);
      for (const waiter of this.fetched.splice(0)) waiter(exchange);
      return exchange.rid;
    });
    this.handle('http.send', (args) => this.exchange(args).send());
    this.handle('http.read_body', (args) => this.exchange(args).read());
    this.handle('http.cancel', (args) => {
      this.exchange(args).cancel();
      return null;
    });
    this.handle('http.cancel_body', (args) => {
      this.exchange(args).bodyCancelled = true;
      return null;
    });
  }

  handle(name: string, handler: Handler): this {
    this.handlers.set(name, handler);
    return this;
  }

  names(): string[] {
    return this.calls.map(([name]) => name);
  }

  // Resolves with the exchange of the next http.fetch.
  nextExchange(): Promise<FakeExchange> {
    return new Promise((resolve) => this.fetched.push(resolve));
  }

  push(channel: string, payload: unknown): void {
    for (const listener of [...(this.listeners.get(channel) ?? [])]) listener(payload);
  }

  listenerCount(channel: string): number {
    return this.listeners.get(channel)?.size ?? 0;
  }

  invoke(name: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push([name, args]);
    const handler = this.handlers.get(name);
    if (!handler) return Promise.reject(`操作不被允许：${name}`);
    try {
      return Promise.resolve(handler(args));
    } catch (failure) {
      return Promise.reject(failure);
    }
  }

  listen(channel: string, callback: (payload: unknown) => void): () => void {
    if (!this.listeners.has(channel)) this.listeners.set(channel, new Set());
    const entry = (payload: unknown) => callback(payload);
    this.listeners.get(channel)?.add(entry);
    return () => {
      this.listeners.get(channel)?.delete(entry);
    };
  }

  private exchange(args: Record<string, unknown>): FakeExchange {
    const found = this.exchanges.find((exchange) => exchange.rid === args.rid);
    if (!found) throw '请求不存在或已结束';
    return found;
  }
}

export function installFakeShell(): FakeShell {
  const shell = new FakeShell();
  window.__VEMO_SHELL__ = {
    invoke: (name, args) => shell.invoke(name, args),
    listen: (channel, callback) => shell.listen(channel, callback),
  };
  return shell;
}

export function removeFakeShell(): void {
  delete window.__VEMO_SHELL__;
}
