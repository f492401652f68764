import { decodeBase64, encodeBase64 } from './base64';
import { encodeFormData } from './formData';
import { invoke } from './shell';

interface SentAnswer {
  status: number;
  statusText: string;
  url: string;
  headers: Array<[string, string]>;
}

interface BodyChunk {
  chunkBase64: string;
  done: boolean;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

// Failures reach callers as the page's own fetch reports them: a TypeError, here
// carrying the shell's text (its transport failures say "fetch failed").
function transportError(reason: unknown): TypeError {
  if (reason instanceof Error) return new TypeError(reason.message);
  return new TypeError(String(reason));
}

async function call<T>(name: string, args: Record<string, unknown>): Promise<T> {
  try {
    return await invoke<T>(name, args);
  } catch (reason) {
    throw transportError(reason);
  }
}

// Releasing is best effort: the request may already have ended in the shell.
function release(name: 'http.cancel' | 'http.cancel_body', rid: number): void {
  invoke(name, { rid }).catch(() => {});
}

function abortReason(signal: AbortSignal): unknown {
  return signal.reason ?? new DOMException('The operation was aborted.', 'AbortError');
}

function signalOf(input: RequestInfo | URL, init: RequestInit | undefined): AbortSignal | null {
  return init?.signal ?? (input instanceof Request ? input.signal : null);
}

// The request's method, address and headers, and its body bytes. A form is encoded here (the web view
// fails to read its file entries from a Request); its boundary goes into the Content-Type unless the
// caller set one, as fetch does.
async function requestOf(input: RequestInfo | URL, init: RequestInit | undefined): Promise<{ request: Request; body: Uint8Array | null }> {
  if (init?.body instanceof FormData) {
    const form = await encodeFormData(init.body);
    const request = new Request(input, { ...init, body: form.body });
    if (!request.headers.has('content-type')) request.headers.set('content-type', form.contentType);
    return { request, body: form.body };
  }
  const request = new Request(input, init);
  return { request, body: request.body === null ? null : new Uint8Array(await request.arrayBuffer()) };
}

// fetch through the shell's HTTP facility. The request is encoded as the page's fetch
// would encode it; the answer's body streams in as the shell receives it.
export async function shellFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const signal = signalOf(input, init);
  const throwIfAborted = () => {
    if (signal?.aborted) throw abortReason(signal);
  };
  throwIfAborted();
  const { request, body } = await requestOf(input, init);
  throwIfAborted();
  const rid = await call<number>('http.fetch', {
    method: request.method,
    url: request.url,
    headers: [...request.headers],
    bodyBase64: body === null ? null : encodeBase64(body),
  });

  // From here on an abort cancels the request in the shell and fails whatever waits.
  let fail: (reason: unknown) => void = () => {};
  const onAbort = () => {
    release('http.cancel', rid);
    fail(abortReason(signal as AbortSignal));
  };
  const stopWatching = () => signal?.removeEventListener('abort', onAbort);
  if (signal?.aborted) {
    release('http.cancel', rid);
    throw abortReason(signal);
  }
  signal?.addEventListener('abort', onAbort, { once: true });

  let answer: SentAnswer;
  try {
    answer = await new Promise<SentAnswer>((resolve, reject) => {
      fail = reject;
      call<SentAnswer>('http.send', { rid }).then(resolve, reject);
    });
  } catch (error) {
    stopWatching();
    throw error;
  }

  if (NULL_BODY_STATUSES.has(answer.status) || request.method === 'HEAD') {
    stopWatching();
    release('http.cancel_body', rid);
    return answered(null, answer, rid);
  }

  const stream = new ReadableStream<Uint8Array>(
    {
      start(controller) {
        fail = (reason) => controller.error(reason);
      },
      async pull(controller) {
        try {
          // Loop until there are bytes to hand over: a pull that enqueues nothing
          // would not be called again and the reader would wait for ever.
          for (;;) {
            const chunk = await call<BodyChunk>('http.read_body', { rid });
            const bytes = decodeBase64(chunk.chunkBase64);
            if (bytes.length > 0) controller.enqueue(bytes);
            if (chunk.done) {
              stopWatching();
              controller.close();
              return;
            }
            if (bytes.length > 0) return;
          }
        } catch (error) {
          stopWatching();
          throw error;
        }
      },
      cancel() {
        stopWatching();
        release('http.cancel_body', rid);
      },
    },
    // Read only when the caller reads, so an unread answer holds nothing back.
    { highWaterMark: 0 },
  );
  return answered(stream, answer, rid);
}

function answered(body: ReadableStream<Uint8Array> | null, answer: SentAnswer, rid: number): Response {
  let response: Response;
  try {
    response = new Response(body, { status: answer.status, statusText: answer.statusText, headers: answer.headers });
  } catch (error) {
    release('http.cancel', rid);
    throw transportError(error);
  }
  // The final address after redirects, as the page's fetch reports it.
  Object.defineProperty(response, 'url', { value: answer.url });
  return response;
}
