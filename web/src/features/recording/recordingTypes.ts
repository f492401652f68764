import type { ApiRecord } from '@vemo/norvane-api';

// What the recording engine keeps and what its pages read: the cloud recording as the client sees it,
// the session store's state and the engine's operations.

export type RecordingStatus = 'recording' | 'processing' | 'ready' | 'failed' | 'confirmed';
export type SegmentStatus = 'transcribing' | 'extracting' | 'ready' | 'failed';

export interface RecordingFailure {
  code?: string;
  message?: string;
  segmentIndex?: number | null;
}

export interface RecordingSegment {
  index: number;
  status: SegmentStatus;
  error?: RecordingFailure | null;
}

export interface RecordingHint {
  title: string;
  why: string;
}

export interface RecordingHints {
  asOfSegment: number;
  missing: RecordingHint[];
  risks: RecordingHint[];
}

export interface TranscriptSentence {
  index: number;
  speaker: number;
  text: string;
  beginMs?: number | null;
}

export interface TranscriptSegment {
  segmentIndex: number;
  /** Speaker number (as a key) → "lawyer", "client" or "other". */
  speakerRoles: Record<string, string>;
  sentences: TranscriptSentence[];
}

export interface EvidenceRef {
  segmentIndex?: number | null;
  sentenceIndex?: number | null;
  quote?: string;
}

export interface BriefParty {
  side: 'ours' | 'opposing' | 'third';
  name: string;
  entityType: 'natural' | 'organization';
  details: Record<string, unknown>;
}

export interface RecordingBrief {
  matter: {
    title?: string | null;
    caseType?: string | null;
    role?: string | null;
    court?: string | null;
    caseNo?: string | null;
    causeCode?: string | null;
    causeName?: string | null;
    evidence?: EvidenceRef[];
  };
  parties: BriefParty[];
  followUps: { title: string; dueHint?: string | null }[];
  summary: { purpose?: string | null; facts?: string | null; demands?: string | null; lawyerOpinion?: string | null };
  issues: string[];
}

/** A fact-timeline event candidate, as the case records extraction gives it. */
export interface RecordingCandidate extends ApiRecord {
  itemKey: string;
  eventCode: string | null;
  occurredAt: string | null;
  payload: ApiRecord;
  evidence: EvidenceRef[];
  issues: unknown[];
}

export interface RecordingReview {
  version: number;
  brief: RecordingBrief | null;
  candidates: RecordingCandidate[];
  extractedFor?: { caseType?: string | null; role?: string | null } | null;
}

/** The cloud recording; fields not listed pass through. */
export interface CloudRecording extends ApiRecord {
  id: string;
  status: RecordingStatus;
  matterId: string | null;
  segmentSeconds?: number;
  maxSegments?: number;
  segments?: RecordingSegment[];
  segmentCount?: number;
  createdAt?: string;
  version?: number;
  hints?: RecordingHints | null;
  error?: RecordingFailure | null;
  review?: RecordingReview | null;
  transcript?: TranscriptSegment[];
  result?: { matterId?: string | null } | null;
}

export type RecordingPhase = 'idle' | 'starting' | 'recording' | 'uploading' | 'processing' | 'ready' | 'failed';

export interface SegmentUpload {
  state: 'queued' | 'uploading' | 'done' | 'failed';
  error?: string | null;
}

export interface RecordingSessionState {
  phase: RecordingPhase;
  recordingId: string | null;
  recording: CloudRecording | null;
  /** Whole seconds recorded in all and in the current segment; paused time is not counted. */
  elapsed: number;
  segmentElapsed: number;
  paused: boolean;
  /** The highest segment index produced or known on this computer. */
  localCount: number;
  uploads: Record<number, SegmentUpload>;
  error: string | null;
  busy: boolean;
}

export const INITIAL_RECORDING_SESSION: RecordingSessionState = {
  phase: 'idle',
  recordingId: null,
  recording: null,
  elapsed: 0,
  segmentElapsed: 0,
  paused: false,
  localCount: 0,
  uploads: {},
  error: null,
  busy: false,
};

export interface ConfirmBody extends ApiRecord {
  matter?: {
    title: string;
    caseType: string;
    role: string;
    causeCode: string | null;
    court: string | null;
    caseNo: string | null;
    smallClaims: boolean;
    foreignRelated: boolean;
  };
  parties: BriefParty[];
  candidates: RecordingCandidate[];
  confirmations: { itemKey: string; field: string }[];
  followUps: { title: string; dueAt: string | null }[];
  briefText: string | null;
}

export interface ConfirmAnswer extends ApiRecord {
  matterId: string;
  outcome?: { summary?: { tasks?: { create?: number } } };
}

/** The recording engine: every operation acts on its one session store, which outlives the view. */
export interface RecordingEngine {
  start(targetMatterId: string | null): Promise<void>;
  pause(): void;
  resume(): void;
  stopRecording(): Promise<void>;
  retryUpload(): Promise<void>;
  retry(segmentIndex?: number): Promise<void>;
  reextract(caseType: string, role: string): Promise<void>;
  confirm(body: ConfirmBody): Promise<ConfirmAnswer>;
  discard(): Promise<void>;
  open(recordingId: string): Promise<void>;
  uploadFile(file: File, targetMatterId: string | null): Promise<void>;
  reset(): void;
  clearError(): void;
  /** Ids of the recordings that still have chunks on this computer (none when the store cannot be read). */
  localRecordingIds(): Promise<string[]>;
  /** The last microphone level, 0…1 (read by the session page's wave). */
  level(): number;
  /** The playback address of one segment of the current recording. */
  audioUrl(segmentIndex: number): Promise<{ url: string; expiresAt: string }>;
}
