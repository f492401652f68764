import type { SseBlock } from './parseSseBuffer';
import { isJsonObject, normalizeRunEvent, stringOrNull, type FieldReaders, type JsonObject } from './runEnvelope';

export type DraftingRunEvent = { seq: string } & (
  | { type: 'run.started' }
  | { type: 'stage.updated'; stage: string }
  | { type: 'section.started'; sectionKey: string; index: number; total: number }
  | { type: 'section.delta'; sectionKey: string; text: string }
  | { type: 'section.finalized'; section: JsonObject }
  | { type: 'sources.updated'; sources: unknown[] }
  | { type: 'document.finalized'; document: JsonObject }
  | { type: 'run.finished'; status: string; errorCode: string | null }
);

// A missing position counts as 0.
const numberOf = (value: unknown): number => Number(value ?? 0);

const DRAFTING_FIELDS: FieldReaders<DraftingRunEvent> = {
  'run.started': () => ({}),
  'stage.updated': ({ stage }) => (typeof stage === 'string' ? { stage } : null),
  'section.started': ({ sectionKey, index, total }) =>
    typeof sectionKey === 'string' ? { sectionKey, index: numberOf(index), total: numberOf(total) } : null,
  'section.delta': ({ sectionKey, text }) => (typeof sectionKey === 'string' && typeof text === 'string' ? { sectionKey, text } : null),
  'section.finalized': ({ section }) => (isJsonObject(section) ? { section } : null),
  'sources.updated': ({ sources }) => (Array.isArray(sources) ? { sources } : null),
  'document.finalized': ({ document }) => (isJsonObject(document) ? { document } : null),
  'run.finished': ({ status, errorCode }) => (typeof status === 'string' ? { status, errorCode: stringOrNull(errorCode) } : null),
};

/**
 * The drafting event of a block, or null when the block is dropped. Unlike the chat stream, any stage and status
 * text is taken, and sources that are not a list drop the event.
 */
export const normalizeDraftingRunEvent = (block: SseBlock): DraftingRunEvent | null => normalizeRunEvent(block, DRAFTING_FIELDS);
