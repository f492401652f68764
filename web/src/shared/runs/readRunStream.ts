import { platformFetch } from '../../cloud/platformFetch';
import { parseSseBuffer, type SseBlock } from './parseSseBuffer';

export interface StreamResult {
  /** run.finished was delivered. */
  finished: boolean;
  /** The `seq` of the last delivered event that had one. */
  lastSeq: string | null;
}

export interface RunStreamRequest<E> {
  url: string;
  headers: Record<string, string>;
  signal: AbortSignal;
  normalize: (block: SseBlock) => E | null;
  onEvent: (event: E) => void;
  refusedText: (status: number) => string;
  noBodyText: string;
}

/**
 * One connection to a run's event stream. No timer and no cloud error mapping: the stream lasts as long as the run,
 * and only the caller's signal ends it early.
 */
export async function readRunStream<E extends { type: string; seq: string }>(request: RunStreamRequest<E>): Promise<StreamResult> {
  const response = await platformFetch(request.url, { method: 'GET', headers: request.headers, signal: request.signal });
  if (!response.ok) {
    // Nobody reads a refusal's body; cancelling it lets the shell release the request.
    response.body?.cancel().catch(() => {});
    throw new Error(request.refusedText(response.status));
  }
  if (!response.body) throw new Error(request.noBodyText);

  const reader = response.body.getReader();
  const decoder = new TextDecoder('utf-8');
  let buffer = '';
  let lastSeq: string | null = null;
  for (;;) {
    const { done, value } = await reader.read();
    // An unterminated last block is not an event.
    if (done) return { finished: false, lastSeq };
    const parsed = parseSseBuffer(buffer + decoder.decode(value, { stream: true }));
    buffer = parsed.rest;
    for (const block of parsed.events) {
      const event = request.normalize(block);
      if (!event) continue;
      if (event.seq !== '') lastSeq = event.seq;
      request.onEvent(event);
      if (event.type === 'run.finished') {
        // Nothing after run.finished counts, and the transport may let the connection go.
        reader.cancel().catch(() => {});
        return { finished: true, lastSeq };
      }
    }
  }
}
