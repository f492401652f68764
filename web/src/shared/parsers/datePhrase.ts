import { addDays } from '../dates';
import { parseQuantity } from './numerals';
import { NUMERAL_CHARS } from './textPieces';

export interface DatePhraseMatch {
  date: Date;
  text: string;
  index: number;
  /** The phrase ends with 前, 之前, 内 or 以内. */
  deadline: boolean;
}

// One to four digits or a whole run of numeral characters (never the tail of a longer run).
const NUMBER = `(\\d{1,4}|(?<![${NUMERAL_CHARS}])[${NUMERAL_CHARS}]+)`;
const SUFFIX = '(?:之前|以内|之后|前|内|后)?';
// 6.5块, 2.5小时 and 3.5万 are amounts and durations, not days of a month.
const NOT_AN_AMOUNT = '(?!\\s*(?:万|亿|元|块|个|小时|钟头|分|%|％))';
const WEEKDAYS = '一二三四五六日天';

interface Pattern {
  regex: RegExp;
  date(m: RegExpExecArray, today: Date): Date | null;
}

function calendarDate(year: number, month: number, day: number): Date | null {
  if (year < 1900) return null;
  const date = new Date(year, month - 1, day);
  const exists = date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day;
  return exists ? date : null;
}

function usable(date: Date): Date | null {
  return Number.isNaN(date.getTime()) || date.getFullYear() < 1900 ? null : date;
}

function quantity(text: string | undefined): number {
  return text === undefined ? NaN : (parseQuantity(text) ?? NaN);
}

function monthOffset(prefix: string | undefined): number {
  return prefix?.startsWith('下') ? 1 : 0;
}

const PATTERNS: Pattern[] = [
  {
    regex: new RegExp(`(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})${SUFFIX}`, 'g'),
    date: (m) => calendarDate(Number(m[1]), Number(m[2]), Number(m[3])),
  },
  {
    regex: new RegExp(`(?:${NUMBER}年[，,、\\s]*)?${NUMBER}月[，,、\\s]*${NUMBER}[日号]?${SUFFIX}`, 'g'),
    date: (m, today) =>
      calendarDate(m[1] === undefined ? today.getFullYear() : quantity(m[1]), quantity(m[2]), quantity(m[3])),
  },
  {
    regex: new RegExp(`(?<![\\d.])(\\d{1,2})[./](\\d{1,2})(?![\\d.])${NOT_AN_AMOUNT}${SUFFIX}`, 'g'),
    date: (m, today) => calendarDate(today.getFullYear(), Number(m[1]), Number(m[2])),
  },
  {
    regex: new RegExp(`(下个月|下月|本月|这个月|这月)${NUMBER}[日号]${SUFFIX}`, 'g'),
    date: (m, today) => {
      const month = new Date(today.getFullYear(), today.getMonth() + monthOffset(m[1]), 1);
      return calendarDate(month.getFullYear(), month.getMonth() + 1, quantity(m[2]));
    },
  },
  {
    regex: /(下个|下|本|这个|这)?月(底|末|初)/g,
    date: (m, today) => {
      const month = today.getMonth() + monthOffset(m[1]);
      // Day 0 of the following month is the last day of this one.
      return usable(m[2] === '初' ? new Date(today.getFullYear(), month, 1) : new Date(today.getFullYear(), month + 1, 0));
    },
  },
  {
    regex: new RegExp(`(下下周|下周|本周|这周|周|星期|礼拜)([${WEEKDAYS}])${SUFFIX}`, 'g'),
    date: (m, today) => {
      const named = Math.min(WEEKDAYS.indexOf(m[2]), 6);
      let offset = named - (today.getDay() + 6) % 7;
      if (m[1] === '下下周') offset += 14;
      else if (m[1] === '下周') offset += 7;
      else if (m[1] !== '本周' && m[1] !== '这周' && offset < 0) offset += 7;
      return usable(addDays(today, offset));
    },
  },
  {
    regex: new RegExp(`(大后天|后天|明天|明日|今天|今日|昨天|昨日|前天)${SUFFIX}`, 'g'),
    date: (m, today) => {
      const offsets: Record<string, number> = {
        大后天: 3, 后天: 2, 明天: 1, 明日: 1, 今天: 0, 今日: 0, 昨天: -1, 昨日: -1, 前天: -2,
      };
      return usable(addDays(today, offsets[m[1]]));
    },
  },
  {
    regex: new RegExp(`(半|${NUMBER})个?(天|日|周|星期|月)(?:内|之内|以内|后|之后)`, 'g'),
    date: (m, today) => {
      const n = m[1] === '半' ? 0.5 : quantity(m[2]);
      if (!Number.isFinite(n)) return null;
      if (m[3] === '天' || m[3] === '日') return usable(addDays(today, Math.round(n)));
      if (m[3] === '周' || m[3] === '星期') return usable(addDays(today, Math.round(7 * n)));
      // A day missing in the target month runs over into the next: 31 January + 1 month = 3 March.
      if (Number.isInteger(n)) return usable(new Date(today.getFullYear(), today.getMonth() + n, today.getDate()));
      return usable(addDays(today, Math.round(30 * n)));
    },
  },
];

function firstMatch(pattern: Pattern, text: string, today: Date): DatePhraseMatch | null {
  const regex = new RegExp(pattern.regex);
  let m: RegExpExecArray | null;
  while ((m = regex.exec(text)) !== null) {
    const date = pattern.date(m, today);
    // A phrase naming no real day is passed over whole, so 2024年13月5日 does not become 3月5日.
    if (date) return { date, text: m[0], index: m.index, deadline: /(?:前|内)$/.test(m[0]) };
  }
  return null;
}

/** The earliest date phrase of the text; on equal starts the pattern listed first wins. */
export function findDatePhrase(text: string, now: Date): DatePhraseMatch | null {
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  let best: DatePhraseMatch | null = null;
  for (const pattern of PATTERNS) {
    const match = firstMatch(pattern, text, today);
    if (match && (best === null || match.index < best.index)) best = match;
  }
  return best;
}
