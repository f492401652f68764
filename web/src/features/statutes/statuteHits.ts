import type { BadgeVariant } from '../../shared/controls/StatusBadge';

export interface StatuteHit {
  chunkId: string;
  releaseId: string;
  title: string;
  articleNo: string | null;
  text: string;
  status: string;
  provenance: string;
  publicationDate: string | null;
  url: string | null;
}

export interface StatuteResult {
  hits: StatuteHit[];
  status: string;
  retrievalMode: string;
  warnings: string[];
}

export interface Badge {
  text: string;
  variant: BadgeVariant;
}

const VALIDITY: Record<string, Badge> = {
  effective: { text: '现行有效', variant: 'good' },
  active: { text: '现行有效', variant: 'good' },
  in_force: { text: '现行有效', variant: 'good' },
  amended: { text: '已修订', variant: 'warn' },
  repealed: { text: '已失效', variant: 'bad' },
  expired: { text: '已失效', variant: 'bad' },
  invalid: { text: '已失效', variant: 'bad' },
};

export function validityBadge(status: string): Badge | null {
  return Object.hasOwn(VALIDITY, status.toLowerCase()) ? VALIDITY[status.toLowerCase()] : null;
}

export function provenanceBadge(provenance: string): Badge | null {
  return provenance === 'legacy_unverified' ? { text: '未核验', variant: 'warn' } : null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const recordOf = (value: unknown): Record<string, unknown> =>
  typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};

export function readHit(value: unknown): StatuteHit {
  const hit = recordOf(value);
  return {
    chunkId: text(hit.chunkId),
    releaseId: text(hit.releaseId),
    title: text(hit.title),
    articleNo: textOrNull(hit.articleNo),
    text: text(hit.text),
    status: text(hit.status),
    provenance: text(hit.provenance),
    publicationDate: textOrNull(hit.publicationDate),
    url: textOrNull(hit.url),
  };
}

export function readHits(value: unknown): StatuteHit[] {
  const list = Array.isArray(value) ? value : recordOf(value).hits;
  return Array.isArray(list) ? list.map(readHit) : [];
}

export function readResult(value: unknown): StatuteResult {
  const answer = recordOf(value);
  return {
    hits: readHits(answer.hits),
    status: text(answer.status),
    retrievalMode: text(answer.retrievalMode),
    warnings: Array.isArray(answer.warnings) ? answer.warnings.filter((w): w is string => typeof w === 'string') : [],
  };
}

const CJK = /[\u3400-\u9fff]/;

/** What the result view shows for a search that answered. */
export type ResultView =
  | { kind: 'empty' }
  | { kind: 'unavailable' }
  | { kind: 'hits'; summary: string; warnings: string[]; hits: StatuteHit[] };

export function resultView(result: StatuteResult): ResultView {
  if (result.status === 'empty' || (result.status === 'ok' && result.hits.length === 0)) return { kind: 'empty' };
  if (result.status !== 'ok') return { kind: 'unavailable' };
  const mode = result.retrievalMode === 'keyword' ? ' · 关键词检索' : '';
  return {
    kind: 'hits',
    summary: `共 ${result.hits.length} 条${mode}`,
    warnings: result.warnings.filter((w) => CJK.test(w)),
    hits: result.hits,
  };
}
