import type { CloudApi } from '@vemo/norvane-api';
import { normalizeChatRunEvent, type ChatRunEvent } from './chatRunEvents';
import { readRunStream, type StreamResult } from './readRunStream';

export type ChatStreamCalls = Pick<CloudApi['ai']['conversations'], 'eventsUrl' | 'eventsHeaders'>;

export const chatStreamRefused = (status: number) => `SSE 连接失败（${status}）`;
export const CHAT_STREAM_NO_BODY = 'SSE 响应没有可读流';

export interface ChatStreamOptions {
  signal: AbortSignal;
  onEvent: (event: ChatRunEvent) => void;
}

/** One connection to a chat run's events; with `afterSeq`, only the events after that sequence. */
export async function readChatRunEvents(
  calls: ChatStreamCalls,
  conversationId: string,
  runId: string,
  options: ChatStreamOptions & { afterSeq?: string | null },
): Promise<StreamResult> {
  return readRunStream({
    url: calls.eventsUrl(conversationId, runId, options.afterSeq ?? undefined),
    headers: calls.eventsHeaders(),
    signal: options.signal,
    normalize: normalizeChatRunEvent,
    onEvent: options.onEvent,
    refusedText: chatStreamRefused,
    noBodyText: CHAT_STREAM_NO_BODY,
  });
}

/**
 * Follows a chat run with at most two connections: when the first ends or fails before run.finished, the second
 * resumes after the last sequence delivered. True when run.finished was delivered; the rest is left to polling.
 */
export async function followChatRun(
  calls: ChatStreamCalls,
  conversationId: string,
  runId: string,
  { signal, onEvent }: ChatStreamOptions,
): Promise<boolean> {
  // Kept here as well, so that a connection that breaks still tells where to resume.
  let lastSeq: string | null = null;
  const deliver = (event: ChatRunEvent) => {
    if (event.seq !== '') lastSeq = event.seq;
    onEvent(event);
  };
  try {
    const first = await readChatRunEvents(calls, conversationId, runId, { signal, onEvent: deliver });
    if (first.finished) return true;
    if (signal.aborted) return false;
  } catch (error) {
    if (signal.aborted) throw error;
  }
  const second = await readChatRunEvents(calls, conversationId, runId, { signal, onEvent, afterSeq: lastSeq });
  return second.finished;
}
