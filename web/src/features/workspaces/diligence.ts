import type { ApiRecord } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';

export type ItemStatus = 'missing' | 'suggested' | 'matched' | 'waived';

export const ITEM_STATUSES: ReadonlyArray<{ status: ItemStatus; label: string; variant: BadgeVariant }> = [
  { status: 'missing', label: '缺失', variant: 'bad' },
  { status: 'suggested', label: '疑似匹配', variant: 'warn' },
  { status: 'matched', label: '已核对', variant: 'good' },
  { status: 'waived', label: '无需提供', variant: 'ghost' },
];

export interface ChecklistItem {
  key: string;
  no: string;
  label: string;
  required: boolean;
  status: string;
  hint: string;
  materialIds: string[];
  confidence: number | null;
  note: string;
}

export interface Checklist {
  items: ChecklistItem[];
  counts: Record<string, number>;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '');

export function checklistItemOf(record: ApiRecord): ChecklistItem {
  return {
    key: text(record.key),
    no: text(record.no),
    label: text(record.label),
    required: record.required === true,
    status: text(record.status) || 'missing',
    hint: text(record.hint),
    materialIds: Array.isArray(record.materialIds) ? record.materialIds.filter((id): id is string => typeof id === 'string') : [],
    confidence: typeof record.confidence === 'number' ? record.confidence : null,
    note: text(record.note),
  };
}

export function checklistOf(record: ApiRecord): Checklist {
  const items = Array.isArray(record.items) ? (record.items as ApiRecord[]).map(checklistItemOf) : [];
  const given = (record.counts ?? {}) as Record<string, unknown>;
  const counts: Record<string, number> = {};
  for (const { status } of ITEM_STATUSES) {
    counts[status] = typeof given[status] === 'number' ? (given[status] as number) : items.filter((item) => item.status === status).length;
  }
  return { items, counts };
}

export function statusOf(status: string): { label: string; variant: BadgeVariant } {
  return ITEM_STATUSES.find((entry) => entry.status === status) ?? { label: status, variant: 'ghost' };
}

export function confidenceLabel(confidence: number): string {
  return `置信度 ${Math.round(confidence * 100)}%`;
}

/** Hint, linked materials, confidence and note, the empty ones left out. */
export function itemDetail(item: ChecklistItem): string {
  return [
    item.hint,
    item.materialIds.length > 0 ? `已匹配 ${item.materialIds.length} 份材料` : '',
    item.confidence !== null ? confidenceLabel(item.confidence) : '',
    item.note,
  ]
    .filter((part) => part !== '')
    .join(' · ');
}

export function matchMessage(result: ApiRecord): string {
  const matched = typeof result.matched === 'number' ? result.matched : 0;
  const skipped = typeof result.skippedMaterials === 'number' ? result.skippedMaterials : 0;
  return `匹配完成：${matched} 项有对应材料${skipped > 0 ? `，${skipped} 份材料尚未解析完` : ''}`;
}
