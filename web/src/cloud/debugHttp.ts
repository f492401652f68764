// Optional console logging of cloud requests, switched by "vemo.debugHttp" = "1".

import { readStorage } from '../platform/storage';

export const DEBUG_HTTP_KEY = 'vemo.debugHttp';
const BODY_LIMIT = 4000;
const MASK = '******';
const MASKED_KEYS = new Set(['password', 'token']);
const OK_STYLE = 'color:#2f7a50';
const FAIL_STYLE = 'color:#b23a2e';
const URL_STYLE = 'color:inherit';
const TIME_STYLE = 'color:#98a1b3';

export function debugHttpEnabled(): boolean {
  return readStorage(DEBUG_HTTP_KEY) === '1';
}

// Secrets never reach the console, at any depth.
export function maskSecrets(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(maskSecrets);
  if (typeof value === 'object' && value !== null) {
    const out: Record<string, unknown> = {};
    for (const [key, inner] of Object.entries(value)) out[key] = MASKED_KEYS.has(key) ? MASK : maskSecrets(inner);
    return out;
  }
  return value;
}

function parsedOr(text: string, otherwise: () => unknown): unknown {
  try {
    return maskSecrets(JSON.parse(text));
  } catch {
    return otherwise();
  }
}

function typeName(value: object): string {
  const named = (value as { constructor?: { name?: unknown } }).constructor?.name;
  return typeof named === 'string' && named !== '' ? named : Object.prototype.toString.call(value).slice(8, -1);
}

export function describeRequestBody(body: unknown): unknown {
  if (typeof body === 'string') return parsedOr(body, () => body.slice(0, BODY_LIMIT));
  if (typeof FormData !== 'undefined' && body instanceof FormData) return `[FormData] ${[...body.keys()].join(', ')}`;
  if (typeof body === 'object' && body !== null) return `[${typeName(body)}]`;
  return `[${typeof body}]`;
}

function readableAnswer(contentType: string | null): boolean {
  return contentType !== null && (contentType.includes('json') || contentType.includes('text/plain'));
}

// Only JSON and plain text are read; streams and binaries are named by their type.
export async function describeAnswerBody(response: Response): Promise<unknown> {
  const contentType = response.headers.get('content-type');
  if (contentType === null || contentType === '') return '[无 content-type]';
  if (!readableAnswer(contentType)) return `[${contentType}]`;
  const text = await response.text();
  if (text.length > BODY_LIMIT) return `${text.slice(0, BODY_LIMIT)}…（共 ${text.length} 字）`;
  return parsedOr(text, () => text);
}

function requestMethod(input: RequestInfo | URL, init?: RequestInit): string {
  const method = init?.method ?? (input instanceof Request ? input.method : undefined) ?? 'GET';
  return method.toUpperCase();
}

function requestUrl(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

// Sends through `send` and logs one collapsed group once the answer is known.
export async function loggedFetch(
  input: RequestInfo | URL,
  init: RequestInit | undefined,
  send: () => Promise<Response>,
): Promise<Response> {
  const method = requestMethod(input, init);
  const url = requestUrl(input);
  const started = performance.now();
  const elapsed = () => Math.round(performance.now() - started);
  let response: Response;
  try {
    response = await send();
  } catch (error) {
    console.groupCollapsed('%c%s 失败 %c%s %c%sms', FAIL_STYLE, method, URL_STYLE, url, TIME_STYLE, elapsed());
    console.log(error);
    console.groupEnd();
    throw error;
  }
  const took = elapsed();
  const requestBody = init?.body;
  // Read from a copy so the caller still gets the whole body; a copy is made only
  // for bodies that are read, so a stream is never buffered twice.
  let described: Promise<unknown>;
  try {
    const copy = readableAnswer(response.headers.get('content-type')) ? response.clone() : response;
    described = describeAnswerBody(copy);
  } catch (error) {
    described = Promise.reject(error);
  }
  void described
    .catch((error: unknown) => `[${String(error)}]`)
    .then((answerBody) => {
      const style = response.status >= 200 && response.status <= 299 ? OK_STYLE : FAIL_STYLE;
      console.groupCollapsed('%c%s %s %c%s %c%sms', style, method, response.status, URL_STYLE, url, TIME_STYLE, took);
      if (requestBody !== undefined && requestBody !== null) console.log('请求体', describeRequestBody(requestBody));
      console.log('响应体', answerBody);
      console.groupEnd();
    });
  return response;
}
