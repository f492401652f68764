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

/**
 * Regular-expression source of a party name (no capture group): an organisation of one to thirty characters
 * with its suffix, else a person of two to four Chinese characters; both as short as possible.
 */
export const PARTY_NAME =
  `(?:[^${PUNCTUATION}诉与和跟被告起状]{1,30}?(?:${ORGANISATION_SUFFIXES.join('|')})` +
  `|[${HAN}]{2,4}?(?=$|[${PUNCTUATION}]|${PERSON_FOLLOWERS.join('|')}))`;

export const SELF_WORDS = ['我方', '我们', '我'];

/** Regular-expression source of a self word, longest first. */
export const SELF_WORD = SELF_WORDS.join('|');

/** The name, or null when it is missing or names the user's own side. */
export function partyOrNull(name: string | undefined): string | null {
  return name === undefined || SELF_WORDS.includes(name) ? null : name;
}
