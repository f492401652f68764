import type { CloudApi } from '@vemo/norvane-api';
import type { Target } from '../../shared/targets';

export const SEARCH_TYPES = ['matter', 'workspace', 'document', 'material', 'note', 'record'] as const;
export type SearchType = (typeof SEARCH_TYPES)[number];

export const SEARCH_TYPE_LABELS: Record<SearchType, string> = {
  matter: '案件',
  workspace: '工作区',
  document: '文书',
  material: '材料',
  note: '便签',
  record: '工作记录',
};

export interface SearchHit {
  id: string;
  title?: string | null;
  snippet?: string | null;
  matchedBy?: string | null;
  container?: { type?: string; id?: string } | null;
}

export type SearchGroups = Partial<Record<SearchType, SearchHit[]>>;

export const SEARCH_LIMIT = 5;
const HINT_LENGTH = 80;

/** Cloud records whose text matches, grouped by type. */
export async function cloudSearch(api: CloudApi, text: string): Promise<SearchGroups> {
  const answer = (await api.main.search({ q: text, limit: SEARCH_LIMIT })) as { groups?: unknown };
  const groups = answer.groups;
  return groups && typeof groups === 'object' && !Array.isArray(groups) ? (groups as SearchGroups) : {};
}

/** A snippet as one short line: heading marks gone, blanks folded, at most 80 characters. */
export function searchHint(snippet: string | null | undefined): string | null {
  if (!snippet) return null;
  const line = snippet
    .replace(/^[ \t]*#+[ \t]*/gm, '')
    .replace(/\s+/g, ' ')
    .trim();
  return line ? [...line].slice(0, HINT_LENGTH).join('') : null;
}

/** Where a hit leads: matters and workspaces themselves, other records through their container. */
export function searchTarget(type: string, hit: SearchHit): Target | null {
  if (type === 'matter') return { kind: 'matter', matterId: hit.id };
  if (type === 'workspace') return { kind: 'workspace', workspaceId: hit.id };
  const container = hit.container;
  if (!container?.id) return null;
  if (container.type === 'matter') return { kind: 'matter', matterId: container.id };
  if (container.type === 'workspace') return { kind: 'workspace', workspaceId: container.id };
  return null;
}

/** The hit of one type titled exactly so, else its first hit. */
export async function findByTitle(api: CloudApi, type: SearchType, title: string): Promise<SearchHit | null> {
  const hits = (await cloudSearch(api, title))[type] ?? [];
  return hits.find((hit) => hit.title === title) ?? hits[0] ?? null;
}
