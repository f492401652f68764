import type { Query } from './client';

// A record whose keys the calling pages own; only the keys the wire needs are named.
export type ApiRecord = { [key: string]: unknown };

export interface Page<T = ApiRecord> {
  records: T[];
  total: number;
}

export type PageQuery = Query & { current?: number; pageSize?: number };

// The values a method fixes, overridden by every value the caller actually gave.
export function withDefaults<T extends object>(defaults: T, given?: object | null): T {
  const out: Record<string, unknown> = { ...(defaults as Record<string, unknown>) };
  for (const [key, value] of Object.entries(given ?? {})) if (value !== undefined || !(key in out)) out[key] = value;
  return out as T;
}

// Fills the page keys a method fixes, keeping whatever the caller gave.
export function paged(query: Query | undefined, current: number | undefined, pageSize: number): Query {
  const base: Query = current === undefined ? { pageSize } : { current, pageSize };
  return withDefaults(base, query);
}

// Reads one named key of an answer; a missing list reads as empty.
export function listOf<T>(data: unknown, key: string): T[] {
  if (typeof data === 'object' && data !== null) {
    const value = (data as Record<string, unknown>)[key];
    if (Array.isArray(value)) return value as T[];
  }
  return [];
}

export function keyOf<T>(data: unknown, key: string): T | undefined {
  if (typeof data === 'object' && data !== null) return (data as Record<string, unknown>)[key] as T | undefined;
  return undefined;
}

export const GATHER_PAGE_SIZE = 100;
export const GATHER_MAX_PAGES = 5;

// Reads a whole list as pages of 100, at most five of them, one after another.
export async function gatherPages<T>(fetchPage: (query: PageQuery) => Promise<Page<T>>): Promise<T[]> {
  const first = await fetchPage({ current: 1, pageSize: GATHER_PAGE_SIZE });
  const records = [...(first.records ?? [])];
  const total = Number(first.total) || 0;
  const pages = Math.min(GATHER_MAX_PAGES, Math.ceil(total / GATHER_PAGE_SIZE));
  for (let current = 2; current <= pages; current += 1) {
    const page = await fetchPage({ current, pageSize: GATHER_PAGE_SIZE });
    records.push(...(page.records ?? []));
  }
  return records.slice(0, GATHER_PAGE_SIZE * GATHER_MAX_PAGES);
}
