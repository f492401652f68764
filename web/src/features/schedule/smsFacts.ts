// What a pasted court SMS says beyond its events: case numbers, courts and the courts' own links. The links
// are offered for opening, so only addresses on the courts' government domain are kept.

/** The courts' official government domain; a link is kept only on it or one of its subdomains. */
export const COURTS_DOMAIN = 'court.gov.cn';

const VERIFICATION_WORDS = ['验证码', '校验码', '动态码'];
const CASE_NUMBER = /[(（]\s*(\d{4})\s*[)）]\s*([\u4e00-\u9fa5]{1,4}\d{0,6})\s*([\u4e00-\u9fa5]{1,5})\s*(\d+)\s*号/g;
const COURT = /[\u4e00-\u9fa5]{2,15}?(?:人民法院|法院)/g;
const WEB_ADDRESS = /https?:\/\/[^\s，。；、）)】<>"']+/gi;
const HOST_END = /[/:?#]/;
const HOST_LABELS = /^[a-z0-9-]+(?:\.[a-z0-9-]+)*$/i;

export interface SmsFacts {
  caseNumbers: string[];
  courts: string[];
  links: string[];
}

const unique = (items: string[]) => [...new Set(items)];

export function isVerificationCodeText(text: string): boolean {
  return VERIFICATION_WORDS.some((word) => text.includes(word));
}

/** Case numbers as （{year}）{court code}{type}{number}号, however spaced or bracketed in the text. */
export function findCaseNumbers(text: string): string[] {
  return unique([...text.matchAll(CASE_NUMBER)].map((m) => `（${m[1]}）${m[2]}${m[3]}${m[4]}号`));
}

export function findCourts(text: string): string[] {
  return unique([...text.matchAll(COURT)].map((m) => m[0]));
}

function onCourtsDomain(host: string): boolean {
  const lower = host.toLowerCase();
  return lower === COURTS_DOMAIN || lower.endsWith(`.${COURTS_DOMAIN}`);
}

/** The text's web addresses whose host is the courts' domain or a subdomain of it. */
export function findCourtLinks(text: string): string[] {
  const kept = [...text.matchAll(WEB_ADDRESS)]
    .map((m) => m[0])
    .filter((link) => {
      const rest = link.slice(link.indexOf('://') + 3);
      const end = rest.search(HOST_END);
      const host = end < 0 ? rest : rest.slice(0, end);
      if (!HOST_LABELS.test(host) || !onCourtsDomain(host)) return false;
      // What the opener would reach: "court.gov.cn:x@elsewhere.com" names another host behind its user part.
      try {
        return onCourtsDomain(new URL(link).hostname);
      } catch {
        return false;
      }
    });
  return unique(kept);
}

export function readSmsFacts(text: string): SmsFacts {
  return { caseNumbers: findCaseNumbers(text), courts: findCourts(text), links: findCourtLinks(text) };
}

export interface OfferedFacts {
  caseNo: string | null;
  court: string | null;
}

/** The first case number and court, each only when it differs from what the case already holds. */
export function offeredFacts(facts: SmsFacts, current: { caseNo?: string | null; court?: string | null } | null | undefined): OfferedFacts {
  const caseNo = facts.caseNumbers[0] ?? null;
  const court = facts.courts[0] ?? null;
  return {
    caseNo: caseNo !== null && caseNo !== (current?.caseNo ?? null) ? caseNo : null,
    court: court !== null && court !== (current?.court ?? null) ? court : null,
  };
}
