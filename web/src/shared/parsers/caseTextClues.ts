// The clues of a new-case text that do not depend on the parties: case number, court, cause and own role.
import { civilCauseList } from './civilCauses';
import { SELF_WORD } from './partyName';
import { HAN, isHan } from './textPieces';

export type CaseRole = 'plaintiff' | 'defendant';
export type CaseType = 'civil' | 'criminal';

export interface CaseNumberMatch {
  /** (2024)京0105民初12345号: ASCII parentheses, no spaces. */
  caseNo: string;
  /** The number as typed, and where. */
  text: string;
  index: number;
}

const COURT_CODE = `[${HAN}]{1,3}\\d{2,6}|最高法|[${HAN}]{1,3}`;
const CASE_NUMBER = new RegExp(
  `[(（]\\s*(\\d{4})\\s*[)）]\\s*(?:(${COURT_CODE})\\s*)?([${HAN}]{1,6})\\s*(\\d{1,7})\\s*号`,
);

export function findCaseNumber(text: string): CaseNumberMatch | null {
  const m = CASE_NUMBER.exec(text);
  if (!m) return null;
  return { caseNo: `(${m[1]})${m[2] ?? ''}${m[3]}${m[4]}号`, text: m[0], index: m.index };
}

const COURT_SUFFIXES = ['人民法院', '仲裁委员会', '仲裁院'];
const COURT_MAX_LENGTH = 20;
const LEADING_FILLERS = [
  '已经', '已', '收到', '接到', '向', '由', '在', '经', '被', '到', '去', '是', '为', '的', '了', '将', '把', '和',
  '与', '跟', '对', '本案', '该案', '此案', '该', '本', '我方', '我们', '我', '上周', '昨天', '今天', '前天',
  '拟', '准备', '打算', '计划', '决定', '想', '要', '欲', '起诉至', '起诉到', '诉至', '诉到', '提交', '递交',
];

/** The shortest run of Chinese characters ending with a court suffix, from the earliest start that has one. */
function findCourtRun(text: string): string | null {
  if (!COURT_SUFFIXES.some((suffix) => text.includes(suffix))) return null;
  for (let start = 0; start < text.length; start++) {
    let end = start;
    while (end < text.length && end - start < COURT_MAX_LENGTH && isHan(text[end])) end++;
    const run = text.slice(start, end);
    let shortest = -1;
    for (const suffix of COURT_SUFFIXES) {
      const at = run.indexOf(suffix);
      if (at >= 0 && (shortest < 0 || at + suffix.length < shortest)) shortest = at + suffix.length;
    }
    if (shortest > 0) return run.slice(0, shortest);
  }
  return null;
}

function withoutLeadingFillers(court: string): string {
  // In 2024年3月5日在某区人民法院 the run starts at 日.
  if ('日月年号时'.includes(court[0]) && LEADING_FILLERS.some((word) => court.startsWith(word, 1))) {
    court = court.slice(1);
  }
  for (let dropped = true; dropped; ) {
    dropped = false;
    for (const word of LEADING_FILLERS) {
      if (court.startsWith(word) && court.length - word.length >= 2) {
        court = court.slice(word.length);
        dropped = true;
      }
    }
  }
  return court;
}

export function findCourt(text: string): string | null {
  const run = findCourtRun(text);
  return run === null ? null : withoutLeadingFillers(run);
}

const CRIME = new RegExp(`(?:涉嫌|犯|指控|以|构成)([${HAN}]{1,11}?罪)`);

function findCivilCause(text: string): string | null {
  let found: string | null = null;
  let foundAt = Infinity;
  for (const cause of civilCauseList) {
    const at = text.indexOf(cause);
    if (at >= 0 && at < foundAt) {
      found = cause;
      foundAt = at;
    }
  }
  return found;
}

export function findCause(text: string, caseNo: string | null): { cause: string | null; caseType: CaseType | null } {
  const crime = CRIME.exec(text);
  if (crime) return { cause: crime[1], caseType: 'criminal' };
  const civil = findCivilCause(text);
  if (civil) return { cause: civil, caseType: 'civil' };
  return { cause: null, caseType: caseNo?.includes('刑') ? 'criminal' : null };
}

const CLIENT_WORD = `(?:${SELF_WORD}|委托人|当事人)`;
const ROLE_STATED = new RegExp(`${CLIENT_WORD}(?:是|为|作为|系)(原告|申请人|被告|被申请人)`);
const DEFENDANT_CLUES = ['被诉', '被起诉', '应诉通知', '起诉状副本', '答辩状', '被申请'];
const PLAINTIFF_CLUE = new RegExp(
  `${CLIENT_WORD}(?:准备|打算|要|已经|已|想|现在)?(?:起诉|状告|提起诉讼|申请仲裁|提起仲裁)` +
    `|(?:主张|要求)(?:对方|其)?[${HAN}]{0,6}(?:支付|赔偿|返还|偿还|解除|继续履行)`,
);

/** The side the user's client is on. */
export function findOwnRole(text: string): CaseRole | null {
  const stated = ROLE_STATED.exec(text);
  if (stated) return stated[1] === '原告' || stated[1] === '申请人' ? 'plaintiff' : 'defendant';
  if (DEFENDANT_CLUES.some((clue) => text.includes(clue))) return 'defendant';
  return PLAINTIFF_CLUE.test(text) ? 'plaintiff' : null;
}
