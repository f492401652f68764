import { formatDay } from '../dates';
import { findDatePhrase } from './datePhrase';
import { parseQuantity } from './numerals';
import { cleanEntryText, withoutPhrase } from './entryText';
import { QUANTITY, trimChars, withoutFirst } from './textPieces';

export type WorkRecordKind = 'work_log' | 'fee' | 'expense';

export interface WorkRecordEntry {
  kind: WorkRecordKind;
  minutes: number | null;
  amount: number | null;
  /** YYYY-MM-DD. */
  occurredAt: string;
  description: string;
}

const DURATION = new RegExp(`(${QUANTITY})\\s*(个小时|小时|钟头|分钟|分)`);

/** 2小时 = 120 minutes, 一个半钟头 = 90, 45分钟 = 45. */
export function findDuration(text: string): { minutes: number; text: string } | null {
  const m = DURATION.exec(text);
  const quantity = m ? parseQuantity(m[1]) : null;
  if (!m || quantity === null || quantity <= 0) return null;
  const minutes = m[2] === '分钟' || m[2] === '分' ? quantity : 60 * quantity;
  return { minutes: Math.round(minutes), text: m[0] };
}

const MONEY = new RegExp(`(${QUANTITY})(?:元|块钱|块)`);
// After a money word the number stands alone; the look-ahead capture keeps the whole number, so 35天 is not read as 3.
const AFTER_MONEY_WORD = new RegExp(
  '(?:收费|收款|代理费|律师费|服务费|咨询费|费用|金额|价款|花了|花费|付了|支付|支出|报销|垫付|收到|收了|共计|合计|一共)' +
    `\\s*(?=(${QUANTITY}))\\1(?![元块年月日号点分秒时天周小个钟])`,
);

/**
 * 86块 = 86, 代理费2万 = 20,000. The text is what the description loses: the number with its unit, or after a
 * money word the number alone, so that 代理费 stays in the description.
 */
export function findAmount(text: string): { amount: number; text: string } | null {
  const money = MONEY.exec(text);
  const m = money ?? AFTER_MONEY_WORD.exec(text);
  const quantity = m ? parseQuantity(m[1]) : null;
  if (!m || quantity === null || quantity <= 0) return null;
  return { amount: quantity, text: money ? m[0] : m[1] };
}

const EXPENSE_WORDS = [
  '支出', '花了', '花费', '报销', '付了', '垫付', '打车', '车费', '住宿', '餐费', '机票', '高铁', '复印费', '诉讼费',
  '保全费', '公证费', '快递',
];
const FEE_WORDS = ['收费', '收到', '代理费', '律师费', '收款', '入账', '到账', '收了'];
const FILLER = '嗯呃啊哦噢唉呀吧呢';
const TRAILING_MONEY_WORD = /(?:花了|花费|付了|收了|收到|支出|收费|共计|合计|一共)$/;
const LEADING_MONEY_WORD = /^(?:花了|付了|收了|收到|支出|收费)/;

function kindOf(text: string, hasDuration: boolean, hasAmount: boolean): WorkRecordKind {
  if (hasDuration && !hasAmount) return 'work_log';
  if (EXPENSE_WORDS.some((word) => text.includes(word))) return 'expense';
  if (hasAmount || FEE_WORDS.some((word) => text.includes(word))) return 'fee';
  return 'work_log';
}

/** Fills a work record from one sentence such as 今天开庭2小时 or 打车花了86块. */
export function parseWorkRecordEntry(text: string, now: Date): WorkRecordEntry {
  const trimmed = text.trim();
  const phrase = findDatePhrase(trimmed, now);
  const duration = findDuration(trimmed);
  const amount = findAmount(trimmed);
  const kind = kindOf(trimmed, duration !== null, amount !== null);

  const withoutDate = withoutPhrase(trimmed, phrase);
  let description = trimChars(withoutDate, FILLER, 'end');
  if (duration) description = withoutFirst(description, duration.text);
  if (amount) description = withoutFirst(description, amount.text);
  description = description.trim().replace(TRAILING_MONEY_WORD, '').trim().replace(LEADING_MONEY_WORD, '');
  description = trimChars(cleanEntryText(description), FILLER, 'end');

  return {
    kind,
    minutes: kind === 'work_log' && duration ? duration.minutes : null,
    amount: kind !== 'work_log' && amount ? amount.amount : null,
    occurredAt: formatDay(phrase ? phrase.date : now),
    description: description || withoutDate || trimmed,
  };
}
