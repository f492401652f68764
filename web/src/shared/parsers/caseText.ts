import { findCaseSides, findClientName, findSuspect } from './caseParties';
import { findCaseNumber, findCause, findCourt, findOwnRole, type CaseRole, type CaseType } from './caseTextClues';

/** What a lawyer's description of a new matter says about it; null where it says nothing recognisable. */
export interface CaseTextFacts {
  plaintiff: string | null;
  defendant: string | null;
  /** The side the user's client is on. */
  role: CaseRole | null;
  caseType: CaseType | null;
  cause: string | null;
  court: string | null;
  caseNo: string | null;
  title: string | null;
}

const NOTHING: CaseTextFacts = {
  plaintiff: null, defendant: null, role: null, caseType: null, cause: null, court: null, caseNo: null, title: null,
};

function titleOf(
  facts: Omit<CaseTextFacts, 'title'>,
  pair: [string, string] | null,
  now: Date,
): string | null {
  const { plaintiff, defendant, role, caseType, cause } = facts;
  const withCause = (text: string) => (cause ? `${text} · ${cause}` : text);
  if (caseType === 'criminal' && defendant) return withCause(defendant);
  if (role === 'defendant' && defendant) return withCause(`${defendant}被诉`);
  if (role === 'defendant' && plaintiff) return withCause(`${plaintiff}诉我方`);
  if (plaintiff && defendant) return withCause(`${plaintiff}诉${defendant}`);
  if (role === 'plaintiff' && defendant) return withCause(`诉${defendant}`);
  if (pair) return withCause(`${pair[0]}与${pair[1]}`);
  if (cause) return `${cause} · ${now.getMonth() + 1}月${now.getDate()}日`;
  return facts.caseNo;
}

/** Pre-fills a new case from free text such as 刘某诉某某有限公司买卖合同纠纷，（2024）京0105民初12345号，我方是被告. */
export function parseCaseText(text: string, { now }: { now: Date }): CaseTextFacts {
  const trimmed = text.trim();
  if (trimmed === '') return { ...NOTHING };
  const number = findCaseNumber(trimmed);
  const caseNo = number?.caseNo ?? null;
  const court = findCourt(trimmed);
  const { cause, caseType } = findCause(trimmed, caseNo);

  let parties = number
    ? `${trimmed.slice(0, number.index)}，${trimmed.slice(number.index + number.text.length)}`
    : trimmed;
  for (const part of [cause, court]) if (part) parties = parties.split(part).join('，');

  const ownRole = findOwnRole(parties);
  const client = findClientName(parties);
  if (caseType === 'criminal') {
    const facts = {
      plaintiff: null, defendant: findSuspect(parties) ?? client, role: ownRole ?? 'defendant',
      caseType, cause, court, caseNo,
    } as const;
    return { ...facts, title: titleOf(facts, null, now) };
  }
  const { pair, ...sides } = findCaseSides(parties, ownRole, client);
  const facts = { ...sides, caseType, cause, court, caseNo };
  return { ...facts, title: titleOf(facts, pair, now) };
}
