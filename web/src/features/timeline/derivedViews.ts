import type { ApiRecord } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';
import { stripMarkers } from '../../shared/citationMarkers';
import { dayLabel } from '../../shared/dates';
import { PARTY_ROLES, PARTY_SIDES } from '../../shared/partyVocabulary';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);
const records = (value: unknown): ApiRecord[] => (Array.isArray(value) ? value.filter(isRecord) : []);

// ---- panorama ----

const KINDS: Record<string, { label: string; tone: BadgeVariant }> = {
  event: { label: '事件', tone: 'accent' },
  task: { label: '任务', tone: 'warn' },
  material: { label: '材料', tone: 'default' },
  record: { label: '记录', tone: 'good' },
  note: { label: '便签', tone: 'ghost' },
};

export interface PanoramaRow {
  key: string;
  when: string;
  kind: string;
  tone: BadgeVariant;
  title: string;
  text: string | null;
}

/** Dated entries newest first, then the undated ones, as rows. */
export function panoramaRows(entries: unknown): PanoramaRow[] {
  const all = records(entries);
  const dated = all.filter((e) => text(e.date) !== '').sort((a, b) => text(b.date).localeCompare(text(a.date)));
  const undated = all.filter((e) => text(e.date) === '');
  return [...dated, ...undated].map((entry, index) => {
    const date = text(entry.date);
    const kind = KINDS[text(entry.kind)] ?? { label: text(entry.kind), tone: 'default' as const };
    return {
      key: `${text(entry.kind)}-${text(entry.refId)}-${index}`,
      when: date ? dayLabel(date.slice(0, 10)) : text(entry.dateText) || '日期待定',
      kind: kind.label,
      tone: kind.tone,
      title: text(entry.title),
      text: text(entry.text) || null,
    };
  });
}

// ---- relation graph ----

export const COLUMN_WIDTH = 220;
export const ROW_HEIGHT = 64;
export const NODE_WIDTH = 132;
export const NODE_HEIGHT = 34;
const MARGIN = 20;

export interface GraphNodeBox {
  id: string;
  kind: string;
  side: string;
  x: number;
  y: number;
  label: string;
  fullLabel: string;
}

export interface GraphEdgeLine {
  key: string;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  label: string;
  halo: { x: number; y: number; width: number; height: number };
  labelX: number;
  labelY: number;
}

export interface GraphLayout {
  width: number;
  height: number;
  nodes: GraphNodeBox[];
  edges: GraphEdgeLine[];
}

const columnOfSide = (side: string): number => (side === 'ours' ? 0 : side === 'opposing' ? 2 : 1);

/** A label of more than nine characters is cut to eight and "…". */
export function nodeLabel(label: string): string {
  const chars = Array.from(label);
  return chars.length > 9 ? `${chars.slice(0, 8).join('')}…` : label;
}

/** Columns by side (ours, middle, opposing), agents beside the party they act for, empty columns removed. */
export function layoutGraph(graph: unknown): GraphLayout {
  const source = isRecord(graph) ? graph : {};
  const nodes = records(source.nodes);
  const edges = records(source.edges);
  const byId = new Map(nodes.map((node) => [text(node.id), node]));

  const columnOf = (node: ApiRecord): number => {
    if (text(node.kind) !== 'agent') return columnOfSide(text(node.side));
    const id = text(node.id);
    const edge = edges.find((e) => text(e.from) === id || text(e.to) === id);
    if (!edge) return 1;
    const other = byId.get(text(edge.from) === id ? text(edge.to) : text(edge.from));
    return other ? columnOfSide(text(other.side)) : 1;
  };

  const columns: ApiRecord[][] = [[], [], []];
  for (const node of nodes) columns[columnOf(node)].push(node);
  const used = columns.filter((column) => column.length > 0);
  const boxes: GraphNodeBox[] = used.flatMap((column, index) =>
    column.map((node, row) => ({
      id: text(node.id),
      kind: text(node.kind),
      side: text(node.side) || 'neutral',
      x: MARGIN + index * COLUMN_WIDTH,
      y: MARGIN + row * ROW_HEIGHT,
      label: nodeLabel(text(node.label)),
      fullLabel: text(node.label),
    })),
  );
  const at = new Map(boxes.map((box) => [box.id, box]));
  const lines: GraphEdgeLine[] = [];
  edges.forEach((edge, index) => {
    if (text(edge.kind) === 'same_side') return;
    const from = at.get(text(edge.from));
    const to = at.get(text(edge.to));
    if (!from || !to) return;
    const x1 = from.x + NODE_WIDTH / 2;
    const y1 = from.y + NODE_HEIGHT / 2;
    const x2 = to.x + NODE_WIDTH / 2;
    const y2 = to.y + NODE_HEIGHT / 2;
    const midX = (x1 + x2) / 2;
    const midY = (y1 + y2) / 2;
    const label = text(edge.label);
    const length = Array.from(label).length;
    lines.push({
      key: `${text(edge.from)}-${text(edge.to)}-${index}`,
      x1,
      y1,
      x2,
      y2,
      label,
      halo: { x: midX - 5 * length - 4, y: midY - 9, width: 10 * length + 8, height: 16 },
      labelX: midX,
      labelY: midY + 3,
    });
  });
  const tallest = Math.max(1, ...used.map((column) => column.length));
  return {
    width: MARGIN + Math.max(1, used.length) * COLUMN_WIDTH,
    height: MARGIN + tallest * ROW_HEIGHT + 10,
    nodes: boxes,
    edges: lines,
  };
}

export interface LegendEntry {
  id: string;
  side: string;
  tone: BadgeVariant;
  text: string;
}

const labelIn = (list: readonly { value: string; label: string }[], value: string) => list.find((item) => item.value === value)?.label;

/** The party nodes with their side and role. */
export function graphLegend(graph: unknown): LegendEntry[] {
  const source = isRecord(graph) ? graph : {};
  return records(source.nodes)
    .filter((node) => text(node.kind) === 'party')
    .map((node) => {
      const side = text(node.side);
      const role = text(node.role);
      return {
        id: text(node.id),
        side: side ? (labelIn(PARTY_SIDES, side) ?? side) : '未标立场',
        tone: side === 'ours' ? 'accent' : 'default',
        text: role ? `${text(node.label)} · ${labelIn(PARTY_ROLES, role) ?? role}` : text(node.label),
      };
    });
}

// ---- evidence matrix ----

export interface EvidenceMatrix {
  columns: { id: string; label: string }[];
  rows: { issueId: string; title: string; cited: Set<string>; notes: string[] }[];
  missingFacts: string[];
}

const MATERIAL_ID = /^\s*\[?\s*m(\d+)/i;

/** "M3", "[m3]", " M3#S2" → "M3"; anything else → null. */
export function materialColumn(anchor: string): string | null {
  const match = MATERIAL_ID.exec(anchor);
  return match ? `M${Number(match[1])}` : null;
}

/** Issues × cited materials, from the case overview; null when it has no issue. */
export function evidenceMatrix(overview: unknown): EvidenceMatrix | null {
  const source = isRecord(overview) ? overview : {};
  const issues = records(source.issues);
  if (issues.length === 0) return null;
  const evidence = records(source.evidenceMap);
  const rows = issues.map((issue) => {
    const id = text(issue.id);
    const entries = evidence.filter((entry) => text(entry.issueId) === id);
    const anchors = [
      ...(Array.isArray(issue.sourceIds) ? issue.sourceIds : []),
      ...entries.flatMap((entry) => (Array.isArray(entry.anchors) ? entry.anchors : [])),
    ];
    const cited = new Set(anchors.map((anchor) => materialColumn(text(anchor))).filter((column): column is string => column !== null));
    const notes = entries.map((entry) => stripMarkers(text(entry.note))).filter((note) => note !== '');
    return { issueId: id, title: text(issue.title), cited, notes };
  });
  const ids = [...new Set(rows.flatMap((row) => [...row.cited]))].sort((a, b) => Number(a.slice(1)) - Number(b.slice(1)));
  const missing = Array.isArray(source.missingFacts) ? source.missingFacts : [];
  return {
    columns: ids.map((id) => ({ id, label: `材料 ${id.slice(1)}` })),
    rows,
    missingFacts: [...new Set(missing.map((fact) => stripMarkers(text(fact))).filter((fact) => fact !== ''))],
  };
}

// ---- AI snapshot ----

export const snapshotLine = (facts: number, tasks: number, versionHash: string) =>
  `AI 问答时看到的本案上下文：事实 ${facts} 条 · 任务 ${tasks} 条 · 版本 ${versionHash.slice(0, 8)}`;
