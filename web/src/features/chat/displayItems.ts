import type { AnswerValidation, ChatStage } from '../../shared/runs/chatRunEvents';
import type { ChatState } from './chatController';

export interface RunTraceView {
  stages: ChatStage[];
  finished: boolean;
}

export type DisplayItem =
  | { kind: 'user'; id: string; text: string; pending: boolean }
  | {
      kind: 'ai';
      id: string;
      /** The stored assistant message behind it; null for the active run's answer. */
      messageId: string | null;
      body: string;
      sources: unknown[];
      questions: string[];
      validation: AnswerValidation | null;
      streaming: boolean;
      trace: RunTraceView | null;
      elapsedSec: number | null;
    }
  | { kind: 'error'; id: 'failure'; text: string }
  | { kind: 'typing'; id: string; stage: ChatStage | null; sources: unknown[]; trace: RunTraceView };

/** What the stage draws: history, pending questions, the failure, then the active run. */
export function displayItems(state: Pick<ChatState, 'history' | 'pending' | 'failure' | 'active' | 'durations'>): DisplayItem[] {
  const { history, pending, failure, active, durations } = state;
  const items: DisplayItem[] = [];
  for (const m of history) {
    if (m.role === 'user') {
      items.push({ kind: 'user', id: m.id, text: m.text, pending: false });
      continue;
    }
    if (active && m.runId === active.runId) continue;
    const elapsedSec = durations[m.id] ?? null;
    const base = { kind: 'ai' as const, id: m.id, messageId: m.id, streaming: false, trace: null, elapsedSec };
    if (m.answer) {
      const { text, sources, questions, validation } = m.answer;
      items.push({ ...base, body: text, sources, questions, validation });
    } else if (m.text !== '') {
      items.push({ ...base, body: m.text, sources: [], questions: [], validation: null });
    }
  }
  for (const p of pending) items.push({ kind: 'user', id: `pending-${p.key}`, text: p.text, pending: true });
  if (failure) items.push({ kind: 'error', id: 'failure', text: failure.message });
  if (active) {
    const id = `stream-${active.runId}`;
    if (active.answer) {
      const { text, sources, questions, validation } = active.answer;
      items.push({ kind: 'ai', id, messageId: null, body: text, sources, questions, validation, streaming: false, trace: { stages: active.stages, finished: true }, elapsedSec: null });
    } else if (active.streamText === '') {
      items.push({ kind: 'typing', id: `typing-${active.runId}`, stage: active.stage, sources: active.sources, trace: { stages: active.stages, finished: false } });
    } else {
      items.push({
        kind: 'ai',
        id,
        messageId: null,
        body: active.streamText,
        sources: active.sources,
        questions: [],
        validation: null,
        streaming: true,
        trace: { stages: active.stages, finished: false },
        elapsedSec: null,
      });
    }
  }
  return items;
}
