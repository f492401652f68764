import { HAN } from './textPieces';

/** Whitespace and the punctuation that ends a party name. */
const PUNCTUATION = '\\s，,。.；;、：:！!？?（）()「」“”"\'';

const ORGANISATION_SUFFIXES = [
  '有限责任公司', '股份有限公司', '有限公司', '公司', '集团', '银行', '支行', '分行', '厂', '中心',
  '事务所', '合作社', '研究院', '医院', '学校', '大学', '协会', '委员会',
];

// What may follow a person's name without being part of it.
const PERSON_FOLLOWERS = [
  '诉', '与', '和', '跟', '被', '起诉', '状告', '有', '发生', '之间', '的', '因', '就', '一案', '案', '涉嫌',
];

const ORGANISATION_CHAR = `[^${PUNCTUATION}诉与和跟被告起状]`;
// Every suffix ends with one of these: a cheap look-ahead spares trying each suffix after each character.
const SUFFIX_LAST_CHARS = [...new Set(ORGANISATION_SUFFIXES.map((suffix) => suffix.at(-1)))].join('');

/**
 * Regular-expression source of a party name (no capture group): an organisation of one to thirty characters
 * with its suffix, else a person of two to four Chinese characters; both as short as possible.
 */
export const PARTY_NAME =
  `(?:(?=${ORGANISATION_CHAR}{1,35}[${SUFFIX_LAST_CHARS}])${ORGANISATION_CHAR}{1,30}?(?:${ORGANISATION_SUFFIXES.join('|')})` +
  `|[${HAN}]{2,4}?(?=$|[${PUNCTUATION}]|${PERSON_FOLLOWERS.join('|')}))`;

/** How far from its start a match of a name and a connector word may hold that word. */
export const NAME_REACH = 40;

/**
 * The leftmost match of a sticky pattern that begins with a party name and holds one of the anchor words
 * within NAME_REACH characters of its start. Only starts that close to an anchor are tried, so a long text
 * with few anchors costs little.
 */
export function execNearAnchors(sticky: RegExp, text: string, anchors: readonly string[]): RegExpExecArray | null {
  const positions: number[] = [];
  for (const anchor of anchors) {
    for (let at = text.indexOf(anchor); at >= 0; at = text.indexOf(anchor, at + 1)) positions.push(at);
  }
  positions.sort((a, b) => a - b);
  let next = 0;
  for (const anchor of positions) {
    for (let start = Math.max(next, anchor - NAME_REACH); start < anchor; start++) {
      sticky.lastIndex = start;
      const m = sticky.exec(text);
      if (m) return m;
    }
    next = Math.max(next, anchor);
  }
  return null;
}

export const SELF_WORDS = ['我方', '我们', '我'];

/** Regular-expression source of a self word, longest first. */
export const SELF_WORD = SELF_WORDS.join('|');

/** The name, or null when it is missing or names the user's own side. */
export function partyOrNull(name: string | undefined): string | null {
  return name === undefined || SELF_WORDS.includes(name) ? null : name;
}
