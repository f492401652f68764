import type { CandidateStatus, CaseCandidate, ScanResult } from '../../platform/bridgeRecords';
import { matterRoleOf } from './localRoles';

/** What the review needs of a case of the case list. */
export interface CloudCase {
  id: string;
  name: string;
  /** The registration bound to the case, or null when it has no folder. */
  localId: string | null;
}

/** Link choices by candidate id; a candidate without entry links when it can. */
export type LinkChoices = Readonly<Record<string, boolean>>;

/**
 * The cloud cases a folder can be linked to, by trimmed name: only cases without folder. The list comes newest
 * update first, so where names repeat the least recently updated case is offered.
 */
export function linkOffers(cases: readonly CloudCase[]): Map<string, CloudCase> {
  const offers = new Map<string, CloudCase>();
  for (const item of cases) {
    const name = item.name.trim();
    if (item.localId === null && name !== '') offers.set(name, item);
  }
  return offers;
}

/** The case offered for the candidate's name as it stands now. */
export function offerFor(candidate: CaseCandidate, offers: ReadonlyMap<string, CloudCase>): CloudCase | undefined {
  return offers.get(candidate.suggestedName.trim());
}

export function isLinked(candidate: CaseCandidate, offers: ReadonlyMap<string, CloudCase>, choices: LinkChoices): boolean {
  return offerFor(candidate, offers) !== undefined && choices[candidate.id] !== false;
}

export interface ReviewCounts {
  /** Selected candidates, linked ones included. */
  selected: number;
  /** Selected candidates that would need a matter but have no role that makes one. */
  missingRoles: number;
}

export function reviewCounts(candidates: readonly CaseCandidate[], offers: ReadonlyMap<string, CloudCase>, choices: LinkChoices): ReviewCounts {
  let selected = 0;
  let missingRoles = 0;
  for (const candidate of candidates) {
    if (!candidate.selected) continue;
    selected += 1;
    if (!isLinked(candidate, offers, choices) && !matterRoleOf(candidate.role)) missingRoles += 1;
  }
  return { selected, missingRoles };
}

export interface ScanFigures {
  total: number;
  ready: number;
  review: number;
  excluded: number;
}

export function scanFigures(scan: ScanResult): ScanFigures {
  const count = (status: CandidateStatus) => scan.candidates.filter((c) => c.status === status).length;
  return { total: scan.candidates.length, ready: count('ready'), review: count('review'), excluded: count('excluded') };
}

/** The select-all box: checked when every candidate is selected, mixed when some are. */
export function selectAllState(candidates: readonly CaseCandidate[]): boolean | 'mixed' {
  const selected = candidates.filter((c) => c.selected).length;
  if (selected === 0) return false;
  return selected === candidates.length ? true : 'mixed';
}

export const STATUS_CHIPS: Readonly<Record<CandidateStatus, { label: string; tone: 'good' | 'warn' | 'ghost' }>> = {
  ready: { label: '可创建', tone: 'good' },
  review: { label: '待确认', tone: 'warn' },
  excluded: { label: '建议排除', tone: 'ghost' },
};

export const elapsedSeconds = (elapsedMs: number): string => (elapsedMs / 1000).toFixed(1);
