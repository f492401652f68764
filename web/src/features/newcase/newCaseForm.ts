import type { CaseCause } from '../../shared/causes/caseCauses';

/** The fields a fill may write; the user's own edits to them are never overwritten. */
export type FillField = 'title' | 'role' | 'caseType' | 'cause';

export interface NewCaseValues {
  title: string;
  caseType: string;
  role: string;
  cause: CaseCause | null;
  smallClaims: boolean;
  foreignRelated: boolean;
}

/** The facts the cloud extraction found, kept to be written onto the matter once it exists. */
export interface CaseFacts {
  ourParty?: string;
  counterparty?: string;
  court?: string;
  caseNo?: string;
}

export interface NewCaseForm {
  values: NewCaseValues;
  narrative: string;
  touched: ReadonlySet<FillField>;
  autoFilled: ReadonlySet<FillField>;
  facts: CaseFacts;
  /** The number of the newest extraction request; only its answer counts. */
  request: number;
  pending: boolean;
}

/** What one wave of automatic filling offers; `cause` is the cause already looked up in the dictionary. */
export interface FillResult {
  title?: string | null;
  role?: string | null;
  caseType?: string | null;
  cause?: CaseCause | null;
}

export type FormAction =
  | { type: 'edit'; values: Partial<NewCaseValues> }
  | { type: 'narrative'; text: string }
  | { type: 'extracting'; request: number }
  | { type: 'extracted'; request: number; facts: CaseFacts | null }
  | { type: 'fill'; result: FillResult; request?: number }
  | { type: 'reset' };

export const START_VALUES: NewCaseValues = {
  title: '',
  caseType: 'civil',
  role: 'plaintiff',
  cause: null,
  smallClaims: false,
  foreignRelated: false,
};

export const startForm = (): NewCaseForm => ({
  values: START_VALUES,
  narrative: '',
  touched: new Set(),
  autoFilled: new Set(),
  facts: {},
  request: 0,
  pending: false,
});

const withOut = (set: ReadonlySet<FillField>, keys: FillField[]) => new Set([...set].filter((key) => !keys.includes(key)));
const withIn = (set: ReadonlySet<FillField>, keys: FillField[]) => new Set([...set, ...keys]);

function edit(form: NewCaseForm, changes: Partial<NewCaseValues>): NewCaseForm {
  const marked: FillField[] = [];
  const unflagged: FillField[] = [];
  let values = { ...form.values, ...changes };
  for (const key of ['title', 'role', 'cause'] as const) if (key in changes) marked.push(key);
  if (changes.caseType !== undefined && changes.caseType !== form.values.caseType) {
    marked.push('caseType');
    // The cleared cause is no longer the one a fill found.
    unflagged.push('cause');
    values = { ...values, cause: null };
  }
  return { ...form, values, touched: withIn(form.touched, marked), autoFilled: withOut(form.autoFilled, [...marked, ...unflagged]) };
}

function fill(form: NewCaseForm, result: FillResult): NewCaseForm {
  const values = { ...form.values };
  const filled: FillField[] = [];
  for (const key of ['title', 'role', 'caseType'] as const) {
    const value = result[key];
    if (value && !form.touched.has(key)) {
      values[key] = value;
      filled.push(key);
    }
  }
  if (result.cause && !form.touched.has('cause')) {
    values.cause = result.cause;
    filled.push('cause');
  }
  return { ...form, values, autoFilled: withIn(form.autoFilled, filled) };
}

/**
 * The new-case form's state machine: user edits mark fields touched, automatic fills skip touched fields and
 * flag what they wrote, and an answer of an older extraction request changes nothing.
 */
export function formReducer(form: NewCaseForm, action: FormAction): NewCaseForm {
  switch (action.type) {
    case 'edit':
      return edit(form, action.values);
    case 'narrative':
      return { ...form, narrative: action.text };
    case 'extracting':
      return { ...form, request: action.request, pending: true };
    case 'extracted':
      if (action.request !== form.request) return form;
      return { ...form, pending: false, facts: action.facts ?? form.facts };
    case 'fill':
      if (action.request !== undefined && action.request !== form.request) return form;
      return fill(form, action.result);
    case 'reset':
      return startForm();
  }
}

const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** The facts of a case-meta answer that are present. */
export function factsOf(answer: Record<string, unknown>): CaseFacts {
  const facts: CaseFacts = {};
  for (const key of ['ourParty', 'counterparty', 'court', 'caseNo'] as const) {
    const value = trimmed(answer[key]);
    if (value) facts[key] = value;
  }
  return facts;
}

/** The title a case-meta answer suggests: our side's wording first, else the parties, else the service's title. */
export function extractionTitle(answer: Record<string, unknown>): string | null {
  const cause = trimmed(answer.causeName);
  const withCause = (title: string) => (cause ? `${title} · ${cause}` : title);
  const ourParty = trimmed(answer.ourParty);
  const counterparty = trimmed(answer.counterparty);
  if (answer.suggestedRole === 'defendant' && ourParty) return withCause(`${ourParty}被诉`);
  if (ourParty && counterparty) return withCause(`${ourParty}诉${counterparty}`);
  return trimmed(answer.suggestedTitle) || null;
}

/** The cloud's case type counts only when it is civil or criminal. */
export function extractionCaseType(answer: Record<string, unknown>): string | null {
  const type = answer.suggestedCaseType;
  return type === 'civil' || type === 'criminal' ? type : null;
}

export const extractionRole = (answer: Record<string, unknown>): string | null =>
  answer.suggestedRole === 'plaintiff' || answer.suggestedRole === 'defendant' ? answer.suggestedRole : null;
