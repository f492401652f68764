import { effectiveDateText } from '../../shared/statuteText';

export type SourceKind = 'L' | 'C' | 'M';

export interface Source {
  sourceId: string;
  kind: SourceKind;
  anchors: string[];
  title: string;
  articleNo: string | null;
  applicability: string | null;
  legalStatus: string | null;
  effectiveDate: string | null;
  text: string;
  url: string | null;
}

export const KIND_LABELS: Record<SourceKind, string> = { L: '法规', C: '案例', M: '材料' };
export const KIND_ORDER: SourceKind[] = ['L', 'C', 'M'];
const KIND_OF: Record<string, SourceKind> = { law: 'L', case: 'C', material: 'M' };
const ANCHOR = /^[LCM]\d{1,3}$/;

export const isAnchor = (text: string): boolean => ANCHOR.test(text);

type Rec = Record<string, unknown>;
const str = (value: unknown): string => (typeof value === 'string' ? value : '');
const strOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** A source as the answer gave it; missing fields read as empty, an unknown kind as a statute. */
export function readSource(value: unknown): Source {
  const s: Rec = typeof value === 'object' && value !== null ? (value as Rec) : {};
  return {
    sourceId: str(s.sourceId),
    kind: KIND_OF[str(s.kind)] ?? 'L',
    anchors: Array.isArray(s.anchors) ? s.anchors.filter((a): a is string => typeof a === 'string') : [],
    title: str(s.title),
    articleNo: strOrNull(s.articleNo),
    applicability: strOrNull(s.applicability),
    legalStatus: strOrNull(s.legalStatus),
    effectiveDate: strOrNull(s.effectiveDate),
    text: str(s.text),
    url: strOrNull(s.url),
  };
}

export const readSources = (values: unknown[]): Source[] => values.map(readSource);

/** The source a marker cites: by id, then by its anchors, then the n-th of its kind. */
export function findSource(sources: readonly Source[], anchor: string): Source | null {
  const byId = sources.find((s) => s.sourceId === anchor);
  if (byId) return byId;
  const byAnchors = sources.find((s) => s.anchors.includes(anchor));
  if (byAnchors) return byAnchors;
  const kind = anchor[0] as SourceKind;
  const n = Number(anchor.slice(1));
  return sources.filter((s) => s.kind === kind)[n - 1] ?? null;
}

/** The anchor under which the drawer and the trace list a source. */
export function anchorOf(source: Source, sources: readonly Source[]): string {
  if (isAnchor(source.sourceId)) return source.sourceId;
  if (source.anchors.length > 0) return source.anchors[0];
  return `${source.kind}${sources.filter((s) => s.kind === source.kind).indexOf(source) + 1}`;
}

export interface CaseTitle {
  name: string;
  caseNo: string | null;
  court: string | null;
}

const CASE_TITLE = /^(.*?)\s*[（(]\s*(\d{4})\s*[)）]\s*(\S+?号)\s*(.*?)\s*$/;

export function parseCaseTitle(title: string): CaseTitle {
  const m = CASE_TITLE.exec(title);
  if (!m) return { name: title, caseNo: null, court: null };
  return { name: m[1].trim(), caseNo: `（${m[2]}）${m[3]}`, court: m[4].trim() || null };
}

/** The name a chip's accessible name and the card's band use. */
export function sourceName(source: Source): string {
  const base = source.kind === 'L' && source.articleNo ? `${source.title} ${source.articleNo}` : source.title;
  return source.applicability === 'uncertain' ? `${base}（待核对）` : base;
}

/** The line under a source's title: the article, or the case number and court. */
export function sourceMeta(source: Source): string {
  if (source.kind === 'L') return source.articleNo ?? '';
  if (source.kind === 'C') {
    const { caseNo, court } = parseCaseTitle(source.title);
    return [caseNo, court].filter(Boolean).join(' · ');
  }
  return '';
}

export const displayTitle = (source: Source): string => (source.kind === 'C' ? parseCaseTitle(source.title).name : source.title);

export const effectiveText = (source: Source): string | null => (source.effectiveDate ? effectiveDateText(source.effectiveDate) : null);

/** "2 条法规 · 1 份材料": the non-zero counts by kind. */
export function retrievalSummary(sources: readonly Source[]): string {
  const count = (kind: SourceKind) => sources.filter((s) => s.kind === kind).length;
  return [
    [count('L'), '条法规'],
    [count('C'), '条案例'],
    [count('M'), '份材料'],
  ]
    .filter(([n]) => (n as number) > 0)
    .map(([n, unit]) => `${n} ${unit}`)
    .join(' · ');
}
