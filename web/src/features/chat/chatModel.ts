import { ANSWER_VALIDATIONS, type FinalAnswer } from '../../shared/runs/chatRunEvents';
import type { ChatStage } from '../../shared/runs/chatRunEvents';

export interface ConversationRecord {
  id: string;
  title: string;
  matterId: string | null;
  status: 'active' | 'archived';
  updatedAt: string;
}

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  text: string;
  ordinal: number;
  runId: string | null;
  answer: FinalAnswer | null;
}

export interface RunRecord {
  id: string;
  status: string;
  errorCode: string | null;
  assistantMessageId: string | null;
  createdAt: string | null;
  finishedAt: string | null;
}

/** Every list of conversations is kept newest update first, comparing the ISO texts. */
export const newestFirst = (records: readonly ConversationRecord[]): ConversationRecord[] =>
  [...records].sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0));

export const LIVE_STATUSES: ReadonlySet<string> = new Set(['accepted', 'running']);
export const isLive = (status: string) => LIVE_STATUSES.has(status);

export interface ActiveRun {
  runId: string;
  stage: ChatStage | null;
  stages: ChatStage[];
  streamText: string;
  sources: unknown[];
  answer: FinalAnswer | null;
}

export const freshRun = (runId: string): ActiveRun => ({ runId, stage: null, stages: [], streamText: '', sources: [], answer: null });

export interface PendingMessage {
  key: string;
  text: string;
  messageId: string | null;
}

export type Failure =
  | { kind: 'send'; text: string; fileIds: string[]; message: string }
  | { kind: 'poll' | 'run'; runId: string; message: string };

type Rec = Record<string, unknown>;
const rec = (value: unknown): Rec => (typeof value === 'object' && value !== null ? (value as Rec) : {});
const str = (value: unknown): string => (typeof value === 'string' ? value : '');
const strOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

export function readConversation(value: unknown): ConversationRecord {
  const c = rec(value);
  return {
    id: str(c.id),
    title: str(c.title),
    matterId: strOrNull(c.matterId),
    status: c.status === 'archived' ? 'archived' : 'active',
    updatedAt: str(c.updatedAt),
  };
}

function readAnswer(value: unknown): FinalAnswer | null {
  if (typeof value !== 'object' || value === null) return null;
  const a = rec(value);
  if (typeof a.text !== 'string') return null;
  return {
    text: a.text,
    sources: Array.isArray(a.sources) ? a.sources : [],
    questions: Array.isArray(a.questions) ? a.questions.filter((q): q is string => typeof q === 'string') : [],
    validation: (ANSWER_VALIDATIONS as readonly unknown[]).includes(a.validation) ? (a.validation as FinalAnswer['validation']) : 'provisional',
  };
}

export function readMessage(value: unknown): ChatMessage {
  const m = rec(value);
  return {
    id: str(m.id),
    role: m.role === 'assistant' ? 'assistant' : 'user',
    text: str(m.text),
    ordinal: typeof m.ordinal === 'number' ? m.ordinal : 0,
    runId: strOrNull(m.runId),
    answer: readAnswer(m.answer),
  };
}

export function readRun(value: unknown): RunRecord {
  const r = rec(value);
  return {
    id: str(r.id),
    status: str(r.status),
    errorCode: strOrNull(r.errorCode),
    assistantMessageId: strOrNull(r.assistantMessageId),
    createdAt: strOrNull(r.createdAt),
    finishedAt: strOrNull(r.finishedAt),
  };
}

export interface ConversationDetail {
  conversation: ConversationRecord;
  currentRun: { id: string; status: string } | null;
  contextVersion: unknown;
}

export function readDetail(value: unknown): ConversationDetail {
  const d = rec(value);
  const run = d.currentRun === null || d.currentRun === undefined ? null : rec(d.currentRun);
  return {
    conversation: readConversation(d.conversation),
    currentRun: run && typeof run.id === 'string' ? { id: run.id, status: str(run.status) } : null,
    contextVersion: d.contextVersion,
  };
}

/** A new conversation's title: the first 30 characters counted as code points, never half a pair. */
export const titleOf = (text: string): string => [...text].slice(0, 30).join('');

/** Whole seconds a run took, at least 1; null when the times do not give a positive span. */
export function runSeconds(run: RunRecord): number | null {
  if (!run.finishedAt || !run.createdAt) return null;
  const ms = Date.parse(run.finishedAt) - Date.parse(run.createdAt);
  return Number.isFinite(ms) && ms > 0 ? Math.max(1, Math.round(ms / 1000)) : null;
}

export const byOrdinal = (messages: ChatMessage[]): ChatMessage[] => [...messages].sort((a, b) => a.ordinal - b.ordinal);
