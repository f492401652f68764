import type { ApiRecord } from '@vemo/norvane-api';

export type Tone = 'restrained' | 'normal' | 'assertive';
export type Length = 'concise' | 'normal' | 'detailed';

export interface WritingPreferences {
  version: number;
  writingStyle: { tone: Tone; length: Length; notes: string };
  /** Memory items. */
  notes: string[];
}

export const TONE_OPTIONS: readonly { key: Tone; label: string }[] = [
  { key: 'restrained', label: '克制' },
  { key: 'normal', label: '平实' },
  { key: 'assertive', label: '有力' },
];

export const LENGTH_OPTIONS: readonly { key: Length; label: string }[] = [
  { key: 'concise', label: '精简' },
  { key: 'normal', label: '适中' },
  { key: 'detailed', label: '详尽' },
];

export const MAX_STYLE_NOTES = 500;
export const MAX_MEMORY_ITEM = 200;
export const PREFERENCES_CONFLICT = '偏好已在别处修改，已刷新为最新，请重试';

function oneOf<K extends string>(value: unknown, options: readonly { key: K }[], fallback: K): K {
  return options.find((option) => option.key === value)?.key ?? fallback;
}

/** The service's answer with the defaults filled in where a key is missing or unknown. */
export function readPreferences(record: ApiRecord): WritingPreferences {
  const style = (typeof record.writingStyle === 'object' && record.writingStyle !== null ? record.writingStyle : {}) as ApiRecord;
  return {
    version: typeof record.version === 'number' ? record.version : 0,
    writingStyle: {
      tone: oneOf(style.tone, TONE_OPTIONS, 'normal'),
      length: oneOf(style.length, LENGTH_OPTIONS, 'normal'),
      notes: typeof style.notes === 'string' ? style.notes : '',
    },
    notes: Array.isArray(record.notes) ? record.notes.filter((item): item is string => typeof item === 'string') : [],
  };
}

/** The memory items with the trimmed text appended; identical entries are allowed. */
export function withMemoryAdded(items: readonly string[], text: string): string[] {
  return [...items, text.trim()];
}

/** The memory items without the entry at `index`; an identical entry elsewhere stays. */
export function withMemoryRemoved(items: readonly string[], index: number): string[] {
  return items.filter((_item, at) => at !== index);
}

/**
 * The style notes being edited after the saved ones changed: they start again from the new saved notes only
 * while they still equal the previous saved ones, so another save never throws away what is being typed.
 */
export function notesDraftAfter(draft: string, previousSaved: string, nextSaved: string): string {
  return draft === previousSaved ? nextSaved : draft;
}
