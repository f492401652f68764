// Who is who in a new-case text: the client, the pair of parties and the sides they take.
import type { CaseRole } from './caseTextClues';
import { PARTY_NAME, SELF_WORD, SELF_WORDS, execNearAnchors, partyOrNull } from './partyName';
import { isHan } from './textPieces';

// Patterns that begin with a name are sticky and tried only near their connector words (see execNearAnchors).
const CLIENT_RULES: ((text: string) => RegExpExecArray | null)[] = [
  (text) => new RegExp(`(?:${SELF_WORD})(?:代理|代表)(${PARTY_NAME})`).exec(text),
  (text) => new RegExp(`(?:委托人|当事人)(?:是|为)?(${PARTY_NAME})`).exec(text),
  (text) => execNearAnchors(new RegExp(`(${PARTY_NAME})(?:被诉|被起诉|应诉)`, 'y'), text, ['诉']),
];

/** The party the user acts for; a self word counts as none. */
export function findClientName(text: string): string | null {
  for (const rule of CLIENT_RULES) {
    const name = partyOrNull(rule(text)?.[1]);
    if (name) return name;
  }
  return null;
}

/** The two to four Chinese characters standing alone right before the first 涉嫌. */
export function findSuspect(text: string): string | null {
  const at = text.indexOf('涉嫌');
  if (at < 0) return null;
  let start = at;
  while (start > 0 && isHan(text[start - 1])) start--;
  const length = at - start;
  return length >= 2 && length <= 4 ? partyOrNull(text.slice(start, at)) : null;
}

export interface CaseSides {
  plaintiff: string | null;
  defendant: string | null;
  role: CaseRole | null;
  /** Two parties whose sides are unknown, kept for the title. */
  pair: [string, string] | null;
}

const CLIENT_MARKERS = new RegExp(`委托人|当事人|(?:${SELF_WORD})(?:代理|代表)`, 'g');
// The 诉 of 应诉, 被诉, 上诉, 申诉 and 诉讼 is no one suing: 收到应诉通知书 names no pair.
const SUES = `(${PARTY_NAME})(?:(?<![应被上申])(?:起诉|诉)(?!讼)|状告)(${PARTY_NAME})`;
const SUED_BY = `(${PARTY_NAME})被(${PARTY_NAME})(?:起诉|诉|告)`;
const TOGETHER = `(${PARTY_NAME})(?:与|和|跟)(${PARTY_NAME})(?:有|发生|之间|的|因|就|一案)`;
const OPPONENT = new RegExp(`(?:与|和|跟)(${PARTY_NAME})(?:有|发生|之间|的|因|就)`);

function directedPair(text: string): { plaintiff: string; defendant: string } | null {
  const sues = execNearAnchors(new RegExp(SUES, 'y'), text, ['诉', '状告']);
  if (sues) return { plaintiff: sues[1], defendant: sues[2] };
  const suedBy = execNearAnchors(new RegExp(SUED_BY, 'y'), text, ['被']);
  return suedBy ? { plaintiff: suedBy[2], defendant: suedBy[1] } : null;
}

/** The sides of a civil (or not yet known) case, from the text with case number, cause and court taken out. */
export function findCaseSides(text: string, ownRole: CaseRole | null, client: string | null): CaseSides {
  const pairText = text.replace(CLIENT_MARKERS, '，');
  const directed = directedPair(pairText);
  if (directed) {
    let role = ownRole;
    // The self word names the user's side: 我方诉刘某 is a plaintiff's case, 刘某诉我方 a defendant's.
    if (role === null && SELF_WORDS.includes(directed.plaintiff)) role = 'plaintiff';
    else if (role === null && SELF_WORDS.includes(directed.defendant)) role = 'defendant';
    return { plaintiff: partyOrNull(directed.plaintiff), defendant: partyOrNull(directed.defendant), role, pair: null };
  }
  const together = execNearAnchors(new RegExp(TOGETHER, 'y'), pairText, ['与', '和', '跟']);
  if (together) {
    const [first, second] = [together[1], together[2]];
    if (ownRole && client && (client === first || client === second)) {
      const other = partyOrNull(client === first ? second : first);
      return ownRole === 'plaintiff'
        ? { plaintiff: client, defendant: other, role: ownRole, pair: null }
        : { plaintiff: other, defendant: client, role: ownRole, pair: null };
    }
    return { plaintiff: null, defendant: null, role: ownRole, pair: [first, second] };
  }
  const opponent = partyOrNull(OPPONENT.exec(pairText)?.[1]);
  if (ownRole === 'defendant') return { plaintiff: opponent, defendant: client, role: ownRole, pair: null };
  if (ownRole === 'plaintiff') return { plaintiff: client, defendant: opponent, role: ownRole, pair: null };
  return { plaintiff: null, defendant: null, role: null, pair: client && opponent ? [client, opponent] : null };
}
