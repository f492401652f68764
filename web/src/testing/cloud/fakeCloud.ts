import { vi } from 'vitest';

// A stand-in for the cloud behind the page's fetch, so that tests run the real client, transport and session.
// Each service's routes live beside this file.

export interface SeenRequest {
  method: string;
  path: string;
  authorization: string | null;
  body: unknown;
}

export type FakeAnswer = { status: number; body?: unknown } | 'network-failure';
export type FakeRoute = (request: SeenRequest) => FakeAnswer | Promise<FakeAnswer>;

export interface FakeCloud {
  requests: SeenRequest[];
  /** Requests as "METHOD /path" lines, in order. */
  calls(): string[];
}

export function installFakeCloud(routes: Record<string, FakeRoute>): FakeCloud {
  const requests: SeenRequest[] = [];
  vi.stubGlobal('fetch', async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input), 'http://localhost');
    const headers = new Headers(init?.headers);
    const text = typeof init?.body === 'string' ? init.body : null;
    const request: SeenRequest = {
      method: (init?.method ?? 'GET').toUpperCase(),
      path: url.pathname + url.search,
      authorization: headers.get('Authorization'),
      body: text === null ? undefined : JSON.parse(text),
    };
    requests.push(request);
    const route = routes[`${request.method} ${url.pathname}`];
    const answer: FakeAnswer = route ? await route(request) : { status: 404, body: { message: '请求的资源不存在' } };
    if (answer === 'network-failure') throw new TypeError('Failed to fetch');
    const body = answer.body === undefined ? '' : JSON.stringify(answer.body);
    return new Response(body, { status: answer.status, headers: { 'content-type': 'application/json' } });
  });
  return { requests, calls: () => requests.map((r) => `${r.method} ${r.path}`) };
}

export function ok(body?: unknown): FakeAnswer {
  return { status: 200, body };
}
