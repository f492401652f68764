import type { ApiRecord, PracticeExtractBody } from '@vemo/norvane-api';
import { eventName, type ProcedureTrack } from '../tracks';
import { payloadRows, type PayloadRow } from './trackEvents';

/** An event the extraction found in a text; `needsReview` is the client's (true for review candidates). */
export interface EventCandidate {
  eventCode: string | null;
  occurredAt: string | null;
  payload: ApiRecord;
  evidence: { quote: string }[];
  issues: string[];
  needsReview: boolean;
  /** Intake drafts key their candidates. */
  itemKey?: string;
}

/** What a candidate card shows. */
export interface CandidateCardView {
  key: string;
  eventCode: string | null;
  eventName: string;
  occurredAt: string | null;
  facts: PayloadRow[];
  quotes: string[];
  issues: string[];
}

export type ExtractCall = (body: PracticeExtractBody) => Promise<{ candidates?: unknown[]; reviewCandidates?: unknown[] }>;

const UNKNOWN_EVENT = '未识别事件类型';
const INCOMPLETE = '原文信息不完整，请核对后再记录';
const CJK = /[\u4e00-\u9fa5]/;

const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);
const textOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** One candidate record as the cloud sends it, read defensively. */
export function toCandidate(raw: unknown, needsReview: boolean): EventCandidate {
  const record = isRecord(raw) ? raw : {};
  const evidence = Array.isArray(record.evidence) ? record.evidence : [];
  const issues = Array.isArray(record.issues) ? record.issues : [];
  return {
    ...record,
    eventCode: textOrNull(record.eventCode),
    occurredAt: textOrNull(record.occurredAt),
    payload: isRecord(record.payload) ? record.payload : {},
    evidence: evidence.filter(isRecord).map((item) => ({ quote: typeof item.quote === 'string' ? item.quote : '' })),
    issues: issues.filter((issue): issue is string => typeof issue === 'string'),
    needsReview,
  };
}

/** The events the cloud finds in a text: sure candidates first, then those it wants reviewed. */
export async function extractEvents(extract: ExtractCall, text: string, track: ProcedureTrack): Promise<EventCandidate[]> {
  const answer = await extract({ sourceText: text, eventCatalog: track.events, ruleVersion: track.version });
  const sure = Array.isArray(answer?.candidates) ? answer.candidates : [];
  const review = Array.isArray(answer?.reviewCandidates) ? answer.reviewCandidates : [];
  return [...sure.map((raw) => toCandidate(raw, false)), ...review.map((raw) => toCandidate(raw, true))];
}

export function toCandidateCard(candidate: EventCandidate, key: string, track: ProcedureTrack | null | undefined): CandidateCardView {
  const code = candidate.eventCode;
  const quotes = [...new Set(candidate.evidence.map((item) => item.quote.trim()).filter((quote) => quote !== ''))];
  const readable = candidate.issues.filter((issue) => CJK.test(issue));
  return {
    key,
    eventCode: code,
    eventName: code ? eventName(track, code) : UNKNOWN_EVENT,
    occurredAt: candidate.occurredAt,
    facts: payloadRows(candidate.payload, code ? track?.events.find((event) => event.code === code) : undefined),
    quotes,
    issues: readable.length > 0 || candidate.issues.length === 0 ? readable : [INCOMPLETE],
  };
}
