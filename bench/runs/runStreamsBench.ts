// Times reading a run's event stream as the client does (streaming UTF-8 decoding, the block parser and the
// event normaliser) over 1 MB of events that arrive in 100-byte chunks, so characters and blocks split anywhere.
import { readChatRunEvents } from '../../web/src/shared/runs/chatRunStream';
import { readDraftingRunEvents } from '../../web/src/shared/runs/draftingRunStream';

const TARGET_MS = 200;
const ROUNDS = 11;
const WARM_UP = 2;
const CHUNK_BYTES = 100;
const STREAM_BYTES = 1_000_000;

const PARAGRAPH = '根据《中华人民共和国民法典》第五百七十七条，当事人一方不履行合同义务或者履行合同义务不符合约定的，应当承担继续履行、采取补救措施或者赔偿损失等违约责任。[L1]';

/** Server-sent event blocks of one run, the middle repeated until the stream holds about 1 MB. */
function streamText(first: object[], repeated: (seq: number) => object, last: object): string {
  const block = (seq: number, event: object) => `id: ${seq}\ndata: ${JSON.stringify({ ...event, seq: String(seq) })}\n\n`;
  let seq = 0;
  let text = first.map((event) => block(++seq, event)).join('');
  while (Buffer.byteLength(text) < STREAM_BYTES) text += block(++seq, repeated(seq));
  return text + block(++seq, last);
}

const CHAT = streamText(
  [
    { type: 'run.started', payload: {} },
    { type: 'stage.updated', payload: { stage: 'answer' } },
  ],
  () => ({ type: 'content.delta', payload: { channel: 'text', text: PARAGRAPH } }),
  { type: 'run.finished', payload: { status: 'completed' } },
);
const DRAFTING = streamText(
  [
    { type: 'run.started', payload: {} },
    { type: 'section.started', payload: { sectionKey: 'facts', index: 1, total: 6 } },
  ],
  () => ({ type: 'section.delta', payload: { sectionKey: 'facts', text: PARAGRAPH } }),
  { type: 'run.finished', payload: { status: 'completed' } },
);

function chunked(text: string): Uint8Array[] {
  const bytes = new TextEncoder().encode(text);
  const chunks: Uint8Array[] = [];
  for (let at = 0; at < bytes.length; at += CHUNK_BYTES) chunks.push(bytes.subarray(at, at + CHUNK_BYTES));
  return chunks;
}

/** The page's fetch answering with the chunks one by one, as a network would. */
function serve(chunks: Uint8Array[]): void {
  globalThis.fetch = async () => {
    let next = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (next < chunks.length) controller.enqueue(chunks[next++]);
        else controller.close();
      },
    });
    return new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' } });
  };
}

const calls = { eventsUrl: () => 'http://stand-in.invalid/events', eventsHeaders: () => ({}) };

async function timeRead(name: string, text: string, read: (onEvent: () => void) => Promise<boolean>): Promise<boolean> {
  serve(chunked(text));
  const blocks = text.split('\n\n').length - 1;
  const times: number[] = [];
  let events = 0;
  for (let round = 0; round < WARM_UP + ROUNDS; round++) {
    events = 0;
    const started = performance.now();
    const finished = await read(() => events++);
    const took = performance.now() - started;
    if (!finished) throw new Error(`${name}: the stream ended without run.finished`);
    if (events !== blocks) throw new Error(`${name}: ${events} of ${blocks} events delivered`);
    if (round >= WARM_UP) times.push(took);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const kb = Math.round(Buffer.byteLength(text) / 1024);
  const met = median < TARGET_MS;
  console.log(`${name}: ${kb} KiB, ${events} events in ${CHUNK_BYTES}-byte chunks: median ${median.toFixed(1)} ms (max ${times.at(-1)!.toFixed(1)} ms), target < ${TARGET_MS} ms ${met ? 'met' : 'MISSED'}`);
  return met;
}

const signal = new AbortController().signal;
const results = [
  await timeRead('chat run stream', CHAT, (onEvent) => readChatRunEvents(calls, 'c-1', 'r-1', { signal, onEvent }).then((r) => r.finished)),
  await timeRead('drafting run stream', DRAFTING, (onEvent) => readDraftingRunEvents(calls, 'd-1', 'r-1', { signal, onEvent })),
];
if (results.includes(false)) process.exitCode = 1;
