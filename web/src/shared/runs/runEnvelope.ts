import type { SseBlock } from './parseSseBuffer';

export type JsonObject = { [key: string]: unknown };

/** What both run streams carry in a block's data: the event type, its sequence text and its fields. */
interface RunEnvelope {
  type: string;
  seq: string;
  payload: JsonObject;
}

export function isJsonObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export const stringOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The block's envelope, or null when the block is to be dropped. */
function readEnvelope(block: SseBlock): RunEnvelope | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(block.data);
  } catch {
    return null;
  }
  if (!isJsonObject(parsed) || !isJsonObject(parsed.payload)) return null;
  const type = typeof parsed.type === 'string' ? parsed.type : block.event;
  if (type === undefined) return null;
  // The sequence is opaque text; a number is not one.
  const seq = typeof parsed.seq === 'string' ? parsed.seq : '';
  return { type, seq, payload: parsed.payload };
}

type FieldsOf<E, T> = Omit<Extract<E, { type: T }>, 'type' | 'seq'>;

/** For each event type of a stream: its fields read from the payload, or null when the event is dropped. */
export type FieldReaders<E extends { type: string }> = { [T in E['type']]: (payload: JsonObject) => FieldsOf<E, T> | null };

/** The stream's event of a block, or null when the block is dropped (also for a type the stream does not know). */
export function normalizeRunEvent<E extends { type: string; seq: string }>(block: SseBlock, readers: FieldReaders<E>): E | null {
  const envelope = readEnvelope(block);
  if (!envelope || !Object.hasOwn(readers, envelope.type)) return null;
  const fields = readers[envelope.type as E['type']](envelope.payload);
  return fields && ({ type: envelope.type, seq: envelope.seq, ...fields } as unknown as E);
}
