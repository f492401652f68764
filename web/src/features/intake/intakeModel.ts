import type { ApiRecord } from '@vemo/norvane-api';
import { dayLabel } from '../../shared/dates';
import { toCandidate, type EventCandidate } from '../../shared/events/candidates';

export interface IntakeDraft {
  id: string;
  createdAt: string;
  version: number;
  status: string;
  sourceType: string;
  sourceText: string;
  extracted: boolean;
  candidates: EventCandidate[];
  /** The candidates as the service sent them; a change sends back the remaining ones unaltered. */
  rawCandidates: unknown[];
}

export interface IntakePreview {
  version: number;
  previewToken: string;
  summary: unknown;
}

export interface PreviewLine {
  action: string;
  title: string;
  detail: string;
}

export const SOURCE_LABELS: Record<string, string> = { manual: '案情原文', chat: 'AI 对话导入', file: '材料识别', recording: '录音' };
export const STATUS_LABELS: Record<string, string> = { draft: '待确认', confirmed: '已确认', discarded: '已放弃' };
const ACTION_LABELS: Record<string, string> = {
  create: '新增',
  createCancelled: '新增（已取消）',
  update: '更新',
  restore: '恢复',
  cancel: '取消',
};

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);

export function draftOf(value: ApiRecord): IntakeDraft {
  const raw = Array.isArray(value.candidates) ? value.candidates : [];
  return {
    id: text(value.id),
    createdAt: text(value.createdAt),
    version: typeof value.version === 'number' ? value.version : 0,
    status: text(value.status) || 'draft',
    sourceType: text(value.sourceType),
    sourceText: text(value.sourceText),
    extracted: value.extracted !== null && value.extracted !== undefined,
    candidates: raw.map((candidate) => toCandidate(candidate, false)),
    rawCandidates: raw,
  };
}

export function previewOf(value: ApiRecord): IntakePreview {
  return { version: typeof value.version === 'number' ? value.version : 0, previewToken: text(value.previewToken), summary: value.summary };
}

/** Drafts newest first. */
export const newestFirst = (drafts: IntakeDraft[]) => [...drafts].sort((a, b) => b.createdAt.localeCompare(a.createdAt));

/** The lines of a preview: action, title, and the due day (or "日期待定") with the note. */
export function previewLines(summary: unknown): PreviewLine[] {
  const entries = isRecord(summary) && Array.isArray(summary.entries) ? summary.entries.filter(isRecord) : [];
  return entries.map((entry) => {
    const due = text(entry.dueAt);
    const note = text(entry.note);
    return {
      action: ACTION_LABELS[text(entry.action)] ?? text(entry.action),
      title: text(entry.title),
      detail: (due ? dayLabel(due) : '日期待定') + (note ? ` · ${note}` : ''),
    };
  });
}

/** The candidate a field such as "candidates.2.evidence" names, or null when it names none. */
export function invalidCandidateIndex(field: string | undefined): number | null {
  const match = /^candidates\.(\d+)(\.|$)/.exec(field ?? '');
  return match ? Number(match[1]) : null;
}
