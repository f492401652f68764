import type { CaseCause } from '../../shared/causes/caseCauses';
import type { BriefParty, CloudRecording, ConfirmBody, RecordingCandidate, RecordingReview } from './recordingTypes';
import { DETAIL_FIELDS } from './recordingLabels';

// The review page's own form: built from the cloud's review, edited by the lawyer, turned into the confirm body.

export interface CaseHeaderForm {
  title: string;
  caseType: string;
  role: string;
  court: string;
  caseNo: string;
  cause: CaseCause | null;
  smallClaims: boolean;
  foreignRelated: boolean;
}

export interface PartyForm extends BriefParty {
  key: number;
}

export interface CandidateForm {
  candidate: RecordingCandidate;
  checked: boolean;
}

export interface FollowUpForm {
  key: number;
  title: string;
  dueAt: string;
  checked: boolean;
  dueHint: string | null;
}

export interface ReviewForm {
  version: number;
  supplement: boolean;
  header: CaseHeaderForm;
  parties: PartyForm[];
  candidates: CandidateForm[];
  /** "itemKey:field" texts of the values the lawyer corrected. */
  confirmations: string[];
  followUps: FollowUpForm[];
  note: string;
}

const text = (value: string | null | undefined) => value ?? '';

const SUMMARY_LINES = [
  ['purpose', '来意'],
  ['facts', '案情'],
  ['demands', '诉求'],
  ['lawyerOpinion', '律师意见'],
] as const;

/** The form of a recording whose review and brief exist; null until then. */
export function reviewFormOf(recording: CloudRecording | null): ReviewForm | null {
  const review = recording?.review;
  const brief = review?.brief;
  if (!recording || !review || !brief) return null;
  const matter = brief.matter ?? {};
  const summary = brief.summary ?? {};
  // After a re-extraction the brief still names the type and role it guessed; the lawyer's choice, which the
  // candidates now follow, is the pair they were extracted for.
  const extracted = review.extractedFor;
  return {
    version: review.version,
    supplement: recording.matterId !== null && recording.matterId !== undefined && recording.matterId !== '',
    header: {
      title: text(matter.title),
      caseType: text(extracted?.caseType || matter.caseType),
      role: text(extracted?.role || matter.role),
      court: text(matter.court),
      caseNo: text(matter.caseNo),
      cause: null,
      smallClaims: false,
      foreignRelated: false,
    },
    parties: (brief.parties ?? []).map((party, index) => ({ ...party, details: { ...(party.details ?? {}) }, key: index + 1 })),
    candidates: (review.candidates ?? []).map((candidate) => ({
      candidate,
      checked: (candidate.issues ?? []).length === 0 && Boolean(candidate.eventCode),
    })),
    confirmations: [],
    followUps: (brief.followUps ?? []).map((followUp, index) => ({
      key: index + 1,
      title: followUp.title,
      dueAt: '',
      checked: true,
      dueHint: followUp.dueHint ?? null,
    })),
    note: SUMMARY_LINES.filter(([field]) => text(summary[field]).trim() !== '')
      .map(([field, label]) => `【${label}】${text(summary[field])}`)
      .join('\n'),
  };
}

/** A supplement can always be sent; a new case needs its title, case type and role. */
export function canSubmit(form: ReviewForm): boolean {
  if (form.supplement) return true;
  return form.header.title.trim() !== '' && form.header.caseType !== '' && form.header.role !== '';
}

/**
 * The case type and role the candidates were extracted for, when the form has since chosen another pair:
 * the candidates then follow the wrong procedure track and must be extracted again.
 */
export function staleExtraction(form: ReviewForm, review: RecordingReview): { caseType: string; role: string } | null {
  const extracted = review.extractedFor;
  const { caseType, role } = form.header;
  if (form.supplement || !extracted?.caseType || !extracted.role || caseType === '' || role === '') return null;
  if (extracted.caseType === caseType && extracted.role === role) return null;
  return { caseType: extracted.caseType, role: extracted.role };
}

/** A candidate's new date (empty: none); the server is told the lawyer corrected it. */
export function withCandidateDate(form: ReviewForm, index: number, date: string): ReviewForm {
  const target = form.candidates[index];
  if (!target) return form;
  const confirmation = `${target.candidate.itemKey}:occurredAt`;
  return {
    ...form,
    candidates: form.candidates.map((entry, i) =>
      i === index ? { ...entry, candidate: { ...entry.candidate, occurredAt: date === '' ? null : date } } : entry,
    ),
    confirmations: form.confirmations.includes(confirmation) ? form.confirmations : [...form.confirmations, confirmation],
  };
}

const trimmedOrNull = (value: string) => (value.trim() === '' ? null : value.trim());

function confirmationOf(entry: string): { itemKey: string; field: string } {
  // Item keys are the server's and may hold a colon; field names never do.
  const at = entry.lastIndexOf(':');
  return { itemKey: entry.slice(0, at), field: entry.slice(at + 1) };
}

export function confirmBody(form: ReviewForm): ConfirmBody {
  const { header } = form;
  const body: ConfirmBody = {
    parties: form.parties
      .filter((party) => party.name.trim() !== '')
      .map(({ side, name, entityType, details }) => ({ side, name: name.trim(), entityType, details })),
    candidates: form.candidates.filter((entry) => entry.checked).map((entry) => entry.candidate),
    confirmations: form.confirmations.map(confirmationOf),
    followUps: form.followUps
      .filter((followUp) => followUp.checked && followUp.title.trim() !== '')
      .map((followUp) => ({ title: followUp.title.trim(), dueAt: followUp.dueAt === '' ? null : followUp.dueAt })),
    briefText: trimmedOrNull(form.note),
  };
  if (!form.supplement && header.caseType !== '' && header.role !== '') {
    body.matter = {
      title: header.title.trim(),
      caseType: header.caseType,
      role: header.role,
      causeCode: header.cause?.code ?? null,
      court: trimmedOrNull(header.court),
      caseNo: trimmedOrNull(header.caseNo),
      smallClaims: header.smallClaims,
      foreignRelated: header.foreignRelated,
    };
  }
  return body;
}

const KNOWN_DETAILS: ReadonlySet<string> = new Set(DETAIL_FIELDS.map((field) => field.key));
const CJK = /[\u3400-\u9fff]/;
const LATIN = /[A-Za-z]/;

/** Whether a detail value reads as text a lawyer can check (not an id, a code or a serialised structure). */
export function looksLikeText(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const trimmed = value.trim();
  if (trimmed === '' || trimmed.startsWith('{') || trimmed.startsWith('[')) return false;
  return CJK.test(trimmed) || !LATIN.test(trimmed);
}

/** The details outside the known keys that are shown under "其他信息". */
export function otherDetails(details: Readonly<Record<string, unknown>>): [string, string][] {
  return Object.entries(details).filter((entry): entry is [string, string] => !KNOWN_DETAILS.has(entry[0]) && looksLikeText(entry[1]));
}

/** The index of the candidate a confirm failure names ("candidates.3"), or null. */
export function rejectedCandidate(field: unknown): number | null {
  if (typeof field !== 'string') return null;
  const match = /^candidates\.(\d+)/.exec(field);
  return match ? Number(match[1]) : null;
}
