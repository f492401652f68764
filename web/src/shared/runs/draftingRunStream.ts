import type { CloudApi } from '@vemo/norvane-api';
import { normalizeDraftingRunEvent, type DraftingRunEvent } from './draftingRunEvents';
import { readRunStream } from './readRunStream';

export type DraftingStreamCalls = Pick<CloudApi['ai']['documents'], 'eventsUrl' | 'eventsHeaders'>;

export const draftingStreamRefused = (status: number) => `起草事件流连接失败（${status}）`;
export const DRAFTING_STREAM_NO_BODY = '起草事件流没有可读内容';

/**
 * One connection to a drafting run's events, never resumed: the document's own polling covers the rest. True when
 * run.finished was delivered, false when the stream ended first.
 */
export async function readDraftingRunEvents(
  calls: DraftingStreamCalls,
  documentId: string,
  runId: string,
  options: { signal: AbortSignal; onEvent: (event: DraftingRunEvent) => void },
): Promise<boolean> {
  const result = await readRunStream({
    url: calls.eventsUrl(documentId, runId),
    headers: calls.eventsHeaders(),
    signal: options.signal,
    normalize: normalizeDraftingRunEvent,
    onEvent: options.onEvent,
    refusedText: draftingStreamRefused,
    noBodyText: DRAFTING_STREAM_NO_BODY,
  });
  return result.finished;
}
