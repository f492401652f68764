import { cleanEntryText } from './entryText';
import { byLongestLabel, type LabelledOption } from './matchOption';
import { withoutFirst } from './textPieces';

export type PartySide = 'ours' | 'opposing' | 'third';

export interface PartyEntry {
  name: string | null;
  /** A value of the caller's role options. */
  role: string | null;
  side: PartySide | null;
  entityType: 'organization' | 'natural';
  address: string | null;
  note: string;
}

const ADDRESS = /(?:住所地|住所|住址|地址|住在|住|送达地址)(?:是|为|在|写作|写成|写|填|：|:|，|,|\s)*([^，,。；;]*)/;
const SIDE_WORDS = /我方|己方|对方|对面|第三方/g;
const NAME_AFTER_ROLE = /^\s*(?:是|为|叫|系)?\s*([^\s，,。；;的住]{2,30})/;
const NAME_AFTER_CALLED = /(?:名叫|姓名是|名称是|名字是|叫)([^\s，,。；;的]{2,20})/;
const ORGANISATION_WORDS = [
  '公司', '有限', '集团', '单位', '银行', '医院', '学校', '大学', '中心', '协会', '委员会', '事务所', '厂', '店', '局',
  '政府', '部',
];

function findName(work: string, roleLabel: string | null): string | null {
  if (roleLabel !== null) {
    const named = NAME_AFTER_ROLE.exec(work.slice(work.indexOf(roleLabel) + roleLabel.length));
    if (named) return named[1];
  }
  const called = NAME_AFTER_CALLED.exec(work);
  if (called) return called[1];
  const firstClause = cleanEntryText(withoutFirst(work.split(/[，,。；;]/)[0], roleLabel ?? ''));
  return firstClause !== '' && firstClause.length <= 30 ? firstClause : null;
}

function sideOf(text: string): PartySide | null {
  if (['我方', '己方', '我们这边', '委托人'].some((word) => text.includes(word))) return 'ours';
  if (text.includes('对方') || text.includes('对面')) return 'opposing';
  return text.includes('第三方') ? 'third' : null;
}

/** Fills a party from one sentence such as 对方是被告某某有限公司，住所地某市某路1号. */
export function parsePartyEntry(text: string, roleOptions: readonly LabelledOption[]): PartyEntry {
  const role = byLongestLabel(roleOptions).find((option) => text.includes(option.label)) ?? null;
  const address = ADDRESS.exec(text);
  const addressText = address ? cleanEntryText(address[1]) : '';
  const work = (address ? withoutFirst(text, address[0]) : text).replace(SIDE_WORDS, '');
  // A role label the side words had joined may be gone from the work text.
  const roleLabel = role && work.includes(role.label) ? role.label : null;
  const name = findName(work, roleLabel);
  const note = withoutFirst(withoutFirst(work, roleLabel ?? ''), name ?? '').trim().replace(/^(?:是|为|叫|系)/, '');
  return {
    name,
    role: role?.value ?? null,
    side: sideOf(text),
    entityType: name && ORGANISATION_WORDS.some((word) => name.includes(word)) ? 'organization' : 'natural',
    address: addressText === '' ? null : addressText,
    note: cleanEntryText(note),
  };
}
