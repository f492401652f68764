import { vi } from 'vitest';
import type { Page } from '@vemo/norvane-api';
import { createStore } from '../shared/store';
import {
  INITIAL_RECORDING_SESSION,
  type CloudRecording,
  type ConfirmAnswer,
  type ConfirmBody,
  type RecordingCandidate,
  type RecordingEngine,
  type RecordingReview,
  type RecordingSessionState,
} from '../features/recording/recordingTypes';

/** An engine whose operations are spies over a session store the test sets as it likes. */
export function fakeRecordingEngine(initial: Partial<RecordingSessionState> = {}) {
  const session = createStore<RecordingSessionState>({ ...INITIAL_RECORDING_SESSION, ...initial });
  const engine = {
    start: vi.fn(async () => {}),
    pause: vi.fn(),
    resume: vi.fn(),
    stopRecording: vi.fn(async () => {}),
    retryUpload: vi.fn(async () => {}),
    retry: vi.fn(async () => {}),
    reextract: vi.fn(async () => {}),
    confirm: vi.fn(async (_body: ConfirmBody): Promise<ConfirmAnswer> => ({ matterId: 'm-new', outcome: { summary: { tasks: { create: 0 } } } })),
    discard: vi.fn(async () => {}),
    open: vi.fn(async () => {}),
    uploadFile: vi.fn(async () => {}),
    reset: vi.fn(() => session.set(INITIAL_RECORDING_SESSION)),
    clearError: vi.fn(() => session.set((s) => ({ ...s, error: null }))),
    localRecordingIds: vi.fn(async () => [] as string[]),
    level: vi.fn(() => 0),
    audioUrl: vi.fn(async (segment: number) => ({ url: `https://store.test/seg-${segment}.mp4?sig=1`, expiresAt: '2999-01-01T00:00:00Z' })),
  } satisfies RecordingEngine;
  return { engine, session };
}

export function recordingCandidate(fields: Partial<RecordingCandidate> = {}): RecordingCandidate {
  return { itemKey: 'c1', eventCode: 'contract_signed', occurredAt: '2024-03-01', payload: {}, evidence: [], issues: [], ...fields };
}

export function recordingReview(fields: Partial<RecordingReview> = {}): RecordingReview {
  return {
    version: 1,
    brief: {
      matter: {
        title: '张三诉李四民间借贷纠纷',
        caseType: 'civil',
        role: 'plaintiff',
        court: null,
        caseNo: null,
        causeCode: null,
        causeName: null,
        evidence: [{ segmentIndex: 1, sentenceIndex: 0, quote: '我借给李四二十万' }],
      },
      parties: [{ side: 'ours', name: '张三', entityType: 'natural', details: {} }],
      followUps: [{ title: '补交借条原件', dueHint: '下周' }],
      summary: { purpose: '追讨借款', facts: '借款二十万未还', demands: null, lawyerOpinion: null },
      issues: [],
    },
    candidates: [
      recordingCandidate({ evidence: [{ segmentIndex: 1, sentenceIndex: 1, quote: '去年三月借的' }] }),
      recordingCandidate({ itemKey: 'c2', eventCode: 'demand_letter_sent', occurredAt: null }),
    ],
    extractedFor: { caseType: 'civil', role: 'plaintiff' },
    ...fields,
  };
}

export function readyRecording(fields: Partial<CloudRecording> = {}): CloudRecording {
  return {
    id: 'rec-1',
    status: 'ready',
    matterId: null,
    segmentSeconds: 300,
    maxSegments: 100,
    segments: [{ index: 1, status: 'ready' }],
    review: recordingReview(),
    transcript: [
      {
        segmentIndex: 1,
        speakerRoles: { '1': 'lawyer', '2': 'client' },
        sentences: [
          { index: 0, speaker: 2, text: '我借给李四二十万', beginMs: 0 },
          { index: 1, speaker: 2, text: '去年三月借的', beginMs: 4200 },
        ],
      },
    ],
    ...fields,
  };
}

export const emptyPage = (records: unknown[] = []): Page => ({ records: records as Page['records'], total: records.length });
