import type { SseBlock } from './parseSseBuffer';
import { normalizeRunEvent, stringOrNull, type FieldReaders } from './runEnvelope';

export const CHAT_STAGES = ['triage', 'retrieval', 'reason', 'answer', 'repair'] as const;
export type ChatStage = (typeof CHAT_STAGES)[number];

/** The short stage labels of the typing bubble and the drafting run status. */
export const CHAT_STAGE_LABELS: Record<ChatStage, string> = {
  triage: '分诊中',
  retrieval: '检索中',
  reason: '推理中',
  answer: '作答中',
  repair: '修正中',
};

export const CHAT_RUN_STATUSES = ['accepted', 'running', 'completed', 'failed', 'stopped', 'superseded'] as const;
export type ChatRunStatus = (typeof CHAT_RUN_STATUSES)[number];

export const ANSWER_VALIDATIONS = ['provisional', 'verified', 'failed'] as const;
export type AnswerValidation = (typeof ANSWER_VALIDATIONS)[number];

export interface FinalAnswer {
  text: string;
  /** Passed through unchecked; the answer view reads their fields. */
  sources: unknown[];
  questions: string[];
  validation: AnswerValidation;
}

export type ChatRunEvent = { seq: string } & (
  | { type: 'run.started' }
  | { type: 'stage.updated'; stage: ChatStage }
  | { type: 'sources.updated'; sources: unknown[] }
  | { type: 'content.delta'; text: string }
  | { type: 'answer.finalized'; answer: FinalAnswer }
  | { type: 'run.finished'; status: ChatRunStatus; errorCode: string | null }
);

const oneOf = <T extends string>(values: readonly T[], value: unknown): value is T =>
  (values as readonly unknown[]).includes(value);

const listOrEmpty = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

const questionsOf = (value: unknown): string[] =>
  Array.isArray(value) && value.every((item) => typeof item === 'string') ? value : [];

const CHAT_FIELDS: FieldReaders<ChatRunEvent> = {
  'run.started': () => ({}),
  'stage.updated': ({ stage }) => (oneOf(CHAT_STAGES, stage) ? { stage } : null),
  'sources.updated': ({ sources }) => ({ sources: listOrEmpty(sources) }),
  'content.delta': ({ channel, text }) => (channel === 'text' && typeof text === 'string' ? { text } : null),
  'answer.finalized': ({ text, sources, questions, validation }) =>
    typeof text === 'string'
      ? {
          answer: {
            text,
            sources: listOrEmpty(sources),
            questions: questionsOf(questions),
            validation: oneOf(ANSWER_VALIDATIONS, validation) ? validation : 'provisional',
          },
        }
      : null,
  'run.finished': ({ status, errorCode }) => (oneOf(CHAT_RUN_STATUSES, status) ? { status, errorCode: stringOrNull(errorCode) } : null),
};

/** The chat event of a block, or null when the block is dropped. Stages and statuses come from fixed lists. */
export const normalizeChatRunEvent = (block: SseBlock): ChatRunEvent | null => normalizeRunEvent(block, CHAT_FIELDS);
