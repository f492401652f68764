import type { ApiRecord, CloudApi } from '@vemo/norvane-api';

/** One cause of the dictionary, with the names of the causes above it, outermost first. */
export interface CaseCause {
  code: string;
  name: string;
  ancestors: CauseAncestor[];
}

export interface CauseAncestor {
  code: string;
  name: string;
}

export const NO_CAUSE_DICTIONARY = '该案件类型没有案由字典';

// Only these case types have a cause dictionary in the cloud.
const DICTIONARY_TYPES: ReadonlySet<string> = new Set(['civil', 'criminal', 'administrative']);

export const hasCauseDictionary = (caseType: string): boolean => DICTIONARY_TYPES.has(caseType);

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function ancestorOf(value: unknown): CauseAncestor | null {
  if (typeof value === 'string') return value === '' ? null : { code: '', name: value };
  if (typeof value !== 'object' || value === null) return null;
  const record = value as ApiRecord;
  const name = text(record.name);
  return name === '' ? null : { code: text(record.code), name };
}

/** A cause as the cloud answers it; null when it lacks a code or a name. */
export function causeOf(record: unknown): CaseCause | null {
  if (typeof record !== 'object' || record === null) return null;
  const fields = record as ApiRecord;
  const code = text(fields.code);
  const name = text(fields.name);
  if (code === '' || name === '') return null;
  const ancestors = Array.isArray(fields.ancestors) ? fields.ancestors.map(ancestorOf).filter((a) => a !== null) : [];
  return { code, name, ancestors };
}

/** The option text: the name, then the ancestors' names when there are any. */
export function causeLabel(cause: CaseCause): string {
  if (cause.ancestors.length === 0) return cause.name;
  return `${cause.name} · ${cause.ancestors.map((a) => a.name).join(' / ')}`;
}

type CauseCalls = Pick<CloudApi['main'], 'caseCauses' | 'caseCause'>;

/** The causes matching a keyword; a case type without dictionary has none, and asks nothing. */
export async function searchCauses(main: CauseCalls, caseType: string, keyword: string): Promise<CaseCause[]> {
  if (!hasCauseDictionary(caseType)) return [];
  const entries = await main.caseCauses(caseType, keyword === '' ? undefined : { keyword });
  return entries.map(causeOf).filter((cause) => cause !== null);
}

/** One cause by its code. */
export async function loadCause(main: CauseCalls, caseType: string, code: string): Promise<CaseCause | null> {
  if (!hasCauseDictionary(caseType)) throw new Error(NO_CAUSE_DICTIONARY);
  const answer = await main.caseCause(caseType, code);
  const wrapped = (answer as ApiRecord).cause;
  return causeOf(typeof wrapped === 'object' && wrapped !== null ? wrapped : answer);
}
