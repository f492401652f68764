import type { KeyValueStorage } from '../../platform/storage';

export const HISTORY_KEY = 'vemo.statutes.history';
export const HISTORY_KEPT = 30;
export const HISTORY_SHOWN = 8;

export interface HistoryEntry {
  query: string;
  hits: number;
  at: string;
}

const isEntry = (value: unknown): value is HistoryEntry => {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return typeof entry.query === 'string' && typeof entry.hits === 'number' && typeof entry.at === 'string';
};

/** The stored history; anything unreadable reads as empty. */
export function readHistory(storage: KeyValueStorage): HistoryEntry[] {
  try {
    const parsed: unknown = JSON.parse(storage.read(HISTORY_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter(isEntry) : [];
  } catch {
    return [];
  }
}

function write(storage: KeyValueStorage, entries: HistoryEntry[]): HistoryEntry[] {
  try {
    storage.write(HISTORY_KEY, JSON.stringify(entries));
  } catch {
    // a full or blocked storage loses the entry; the search itself went well
  }
  return entries;
}

/** Puts the query first with its hit count, once, and keeps the newest 30. */
export function recordSearch(storage: KeyValueStorage, query: string, hits: number, at: string): HistoryEntry[] {
  const rest = readHistory(storage).filter((entry) => entry.query !== query);
  return write(storage, [{ query, hits, at }, ...rest].slice(0, HISTORY_KEPT));
}

export function deleteSearch(storage: KeyValueStorage, query: string): HistoryEntry[] {
  return write(
    storage,
    readHistory(storage).filter((entry) => entry.query !== query),
  );
}
