import type { ApiRecord, MatterChanges } from '@vemo/norvane-api';
import type { CaseCause } from '../../shared/causes/caseCauses';

/** What the case information dialog edits. */
export interface CaseInfoValues {
  title: string;
  role: string;
  cause: CaseCause | null;
  ourParty: string;
  counterparty: string;
  court: string;
  caseNo: string;
}

const TEXT_KEYS = ['ourParty', 'counterparty', 'court', 'caseNo'] as const;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** The dialog's start values from the loaded matter and its loaded cause; absent texts are empty. */
export function caseInfoStart(matter: ApiRecord, cause: CaseCause | null): CaseInfoValues {
  return {
    title: text(matter.title),
    role: text(matter.role),
    cause,
    ourParty: text(matter.ourParty),
    counterparty: text(matter.counterparty),
    court: text(matter.court),
    caseNo: text(matter.caseNo),
  };
}

/** Only the changed keys: texts trimmed, a cleared text or cause as null; an empty title is never sent. */
export function caseInfoChanges(start: CaseInfoValues, current: CaseInfoValues): MatterChanges {
  const changes: MatterChanges = {};
  const title = current.title.trim();
  if (title !== '' && title !== start.title.trim()) changes.title = title;
  if (current.role !== start.role) changes.role = current.role;
  const causeCode = current.cause?.code ?? null;
  if (causeCode !== (start.cause?.code ?? null)) changes.causeCode = causeCode;
  for (const key of TEXT_KEYS) {
    const value = current[key].trim();
    if (value !== start[key].trim()) changes[key] = value === '' ? null : value;
  }
  return changes;
}
