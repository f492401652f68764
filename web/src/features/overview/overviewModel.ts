import type { ApiRecord } from '@vemo/norvane-api';
import { stripMarkers } from '../../shared/citationMarkers';

export interface Paragraph {
  key: string;
  sourceId: string;
  title: string;
  text: string;
  locked: boolean;
  sourceIds: unknown[];
}

export interface Issue {
  id: string;
  title: string;
  text: string;
  evidence: string[];
}

export interface CaseOverview {
  status: string;
  error: string | null;
  generatedAt: string | null;
  version: number;
  currentVersionNo: number;
  inputHash: string | null;
  paragraphs: Paragraph[];
  issues: Issue[];
  missingFacts: string[];
}

export interface OverviewView {
  overview: CaseOverview;
  stale: boolean;
  currentInputHash: string | null;
}

export interface OverviewVersion {
  versionNo: number;
  createdAt: string;
  author: string;
}

export interface Conclusion {
  id: string;
  text: string;
  adoptedAt: string;
  sources: number;
}

const ORDER = ['summary', 'issue', 'claims', 'defenses', 'evidenceMap', 'risks', 'missingFacts'];
const AUTHORS: Record<string, string> = { ai: 'AI 生成', user: '手动编辑', system: '系统' };

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);
const records = (value: unknown): ApiRecord[] => (Array.isArray(value) ? value.filter(isRecord) : []);

export const isFinal = (status: string) => status === 'ready' || status === 'failed';

/** Keys outside the known order come first, then the known ones in order. */
const rank = (key: string) => ORDER.indexOf(key);
export const sortParagraphs = (paragraphs: Paragraph[]) => [...paragraphs].sort((a, b) => rank(a.key) - rank(b.key));

/** "M3" → "材料 3", "M3#S2" → "材料 3 第 2 段"; other anchors stay. */
export function anchorLabel(anchor: string): string {
  const match = /^M(\d+)(?:#S(\d+))?$/.exec(anchor.trim());
  if (!match) return anchor;
  return match[2] ? `材料 ${match[1]} 第 ${match[2]} 段` : `材料 ${match[1]}`;
}

/** One line per evidence-map entry: "证据：" + anchors · note; empty lines dropped. */
function evidenceLines(entries: ApiRecord[]): string[] {
  return entries
    .map((entry) => {
      const anchors = (Array.isArray(entry.anchors) ? entry.anchors : []).map((a) => anchorLabel(text(a))).filter((a) => a !== '').join('、');
      const note = stripMarkers(text(entry.note));
      return [anchors, note].filter((part) => part !== '').join(' · ');
    })
    .filter((line) => line !== '')
    .map((line) => `证据：${line}`);
}

export function overviewOf(value: ApiRecord): CaseOverview {
  const evidence = records(value.evidenceMap);
  return {
    status: text(value.status),
    error: text(value.error) || null,
    generatedAt: text(value.generatedAt) || null,
    version: typeof value.version === 'number' ? value.version : 0,
    currentVersionNo: typeof value.currentVersionNo === 'number' ? value.currentVersionNo : 0,
    inputHash: text(value.inputHash) || null,
    paragraphs: sortParagraphs(
      records(value.paragraphs).map((p) => ({
        key: text(p.key),
        sourceId: text(p.sourceId) || text(p.id),
        title: stripMarkers(text(p.title)),
        text: stripMarkers(text(p.text)),
        locked: p.locked === true,
        sourceIds: Array.isArray(p.sourceIds) ? p.sourceIds : [],
      })),
    ),
    issues: records(value.issues).map((issue) => ({
      id: text(issue.id),
      title: stripMarkers(text(issue.title)),
      text: stripMarkers(text(issue.text)),
      evidence: evidenceLines(evidence.filter((entry) => text(entry.issueId) === text(issue.id))),
    })),
    missingFacts: (Array.isArray(value.missingFacts) ? value.missingFacts : []).map((f) => stripMarkers(text(f))).filter((f) => f !== ''),
  };
}

/** The answer of GET overview: a view, or null when none was generated yet. */
export function viewOf(answer: ApiRecord): OverviewView | null {
  if (!isRecord(answer.overview)) return null;
  const overview = overviewOf(answer.overview);
  return { overview, stale: answer.stale === true, currentInputHash: text(answer.currentInputHash) || overview.inputHash };
}

export const versionOf = (value: ApiRecord): OverviewVersion => ({
  versionNo: typeof value.versionNo === 'number' ? value.versionNo : 0,
  createdAt: text(value.createdAt),
  author: AUTHORS[text(value.authorKind)] ?? '其他',
});

export const conclusionOf = (value: ApiRecord): Conclusion => ({
  id: text(value.id),
  text: stripMarkers(text(value.text)),
  adoptedAt: text(value.adoptedAt),
  sources: Array.isArray(value.sources) ? value.sources.length : 0,
});

// ---- material reader ----

const ELEMENT_LABELS: Record<string, string> = {
  parties: '当事人',
  party: '当事人',
  amounts: '金额',
  amount: '金额',
  dates: '日期',
  date: '日期',
  places: '地点',
  place: '地点',
  subject: '标的',
  subjects: '标的',
  claims: '诉求',
  claim: '诉求',
  obligations: '义务',
  rights: '权利',
  terms: '条款',
  facts: '事实',
  evidence: '证据',
  contacts: '联系方式',
  identifiers: '证件 / 编号',
  courts: '法院',
  court: '法院',
};

/** "label：item；item" per key-element kind that has items. */
export function keyElementLines(elements: unknown): string[] {
  if (!isRecord(elements)) return [];
  return Object.entries(elements).flatMap(([kind, items]) => {
    const texts = records(items).map((item) => text(item.text)).filter((t) => t !== '');
    return texts.length > 0 ? [`${ELEMENT_LABELS[kind] ?? '其他'}：${texts.join('；')}`] : [];
  });
}

export const timelineLines = (timeline: unknown): string[] =>
  records(timeline)
    .filter((entry) => text(entry.text) !== '')
    .map((entry) => (text(entry.date) ? `${text(entry.date)} · ${text(entry.text)}` : text(entry.text)));

const firstOf = (record: ApiRecord, keys: string[]) => keys.map((key) => text(record[key]).trim()).find((value) => value !== '') ?? '';

/** A clause as text: itself, or an object's heading and body joined by "："; nothing left → dropped. */
export function clauseLines(clauses: unknown): string[] {
  if (!Array.isArray(clauses)) return [];
  return clauses.flatMap((clause) => {
    if (typeof clause === 'string') return clause.trim() ? [clause] : [];
    if (!isRecord(clause)) return [];
    const line = [firstOf(clause, ['title', 'clause', 'name']), firstOf(clause, ['text', 'note', 'reason', 'summary'])].filter((p) => p !== '').join('：');
    return line ? [line] : [];
  });
}
