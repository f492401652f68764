import { formatDay } from '../dates';
import { findDatePhrase } from './datePhrase';
import { cleanEntryText, withoutPhrase } from './entryText';
import { isHan, withoutFirst } from './textPieces';

export interface EventType {
  code: string;
  name: string;
}

export interface EventEntry {
  eventCode: string | null;
  /** YYYY-MM-DD. */
  occurredAt: string | null;
  court: string | null;
  note: string;
}

// When no type name occurs in the text: a pattern of the text, and words of the type's name it points to.
const KEYWORD_RULES: { patterns: string[]; typeWords: string[] }[] = [
  { patterns: ['开庭', '庭审', '出庭'], typeWords: ['开庭'] },
  { patterns: ['收到判决', '收到一审判决', '收到二审判决', '判决书', '宣判'], typeWords: ['判决'] },
  { patterns: ['收到裁定', '收到一审裁定', '收到二审裁定', '裁定书'], typeWords: ['裁定'] },
  { patterns: ['立案', '受理'], typeWords: ['立案', '受理'] },
  { patterns: ['送达', '收到起诉状', '收到传票', '传票'], typeWords: ['送达', '传票', '起诉状'] },
  { patterns: ['举证', '证据交换'], typeWords: ['举证'] },
  { patterns: ['调解'], typeWords: ['调解'] },
  { patterns: ['上诉'], typeWords: ['上诉'] },
  { patterns: ['申请执行', '强制执行'], typeWords: ['执行'] },
  { patterns: ['仲裁'], typeWords: ['仲裁'] },
  { patterns: ['答辩'], typeWords: ['答辩'] },
  { patterns: ['鉴定'], typeWords: ['鉴定'] },
  { patterns: ['保全'], typeWords: ['保全'] },
  { patterns: ['拘留', '逮捕', '批捕'], typeWords: ['拘留', '逮捕'] },
  { patterns: ['起诉'], typeWords: ['起诉'] },
];

function findEventType(text: string, eventTypes: readonly EventType[]): EventType | null {
  // A type without a name would occur in every text.
  const named = eventTypes.filter((type) => type.name !== '');
  const byName = named.find((type) => text.includes(type.name));
  if (byName) return byName;
  for (const rule of KEYWORD_RULES) {
    if (!rule.patterns.some((pattern) => text.includes(pattern))) continue;
    const type = named.find((t) => rule.typeWords.some((word) => t.name.includes(word)));
    if (type) return type;
  }
  return null;
}

const COURT_SUFFIXES = ['人民法院', '法院', '仲裁委员会', '仲裁院'];
const PLACE_MARKERS = ['在', '去', '到', '于', '的', '向', '由', '上午', '下午', '早上', '晚上', '中午'];

/** The court named in the note: the Chinese words right before its first court suffix. */
function findEventCourt(note: string): string | null {
  let at = -1;
  let suffix = '';
  for (const candidate of COURT_SUFFIXES) {
    const found = note.indexOf(candidate);
    if (found >= 0 && (at < 0 || found < at)) [at, suffix] = [found, candidate];
  }
  if (at < 0) return null;
  const before = note.slice(0, at);
  let cut = 0;
  for (let i = 0; i < before.length; i++) if (!isHan(before[i])) cut = i + 1;
  for (const marker of PLACE_MARKERS) {
    const last = before.lastIndexOf(marker);
    if (last >= 0) cut = Math.max(cut, last + marker.length);
  }
  const name = before.slice(cut);
  return name.length >= 2 && name.length <= 24 ? name + suffix : null;
}

/** Fills an event from one sentence such as 明天上午9点在某区人民法院开庭. */
export function parseEventEntry(text: string, eventTypes: readonly EventType[], now: Date): EventEntry {
  const trimmed = text.trim();
  const phrase = findDatePhrase(trimmed, now);
  const type = findEventType(trimmed, eventTypes);
  let note = withoutPhrase(trimmed, phrase);
  const court = findEventCourt(note);
  if (court) note = cleanEntryText(withoutFirst(note, court));
  if (type) note = cleanEntryText(withoutFirst(note, type.name));
  return {
    eventCode: type?.code ?? null,
    occurredAt: phrase ? formatDay(phrase.date) : null,
    court,
    note: note.length <= 1 ? '' : note,
  };
}
