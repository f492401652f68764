import {
  addMonthsClamped,
  calendarDaysBetween,
  computeDeadline,
  findDeadlineRule,
  findLimitationPeriod,
  formatIsoDate,
  limitationPeriods,
  parseDateInput,
  weekdayOf,
  type DeadlinePeriod,
} from '@vemo/legal-calc';
import { waiting, type ToolResult } from './toolResult';

export const DEFAULT_RULE = '上诉期 · 判决 15日';
export const DEFAULT_LIMITATION = limitationPeriods[0].label;
export const MAX_CUSTOM_DAYS = 36500;

const ROLL_SENTENCE = '届满日逢周六 / 周日顺延到下一个工作日，法定节假日顺延需人工核对。';
const NO_ROLL_SENTENCE = '按自然日到期，不因节假日顺延（在押期间、查封冻结与名单期限均如此）。';
const CUSTOM_NOTE = '期间开始之日不算入、自次日起算（民诉法第八十五条）。';
const FALLBACK_PERIOD: DeadlinePeriod = { days: 15, roll: true };

export const LIMITATION_NOTE =
  '依据民法典第一百八十八条：普通诉讼时效 3 年，自权利人知道或应当知道权利受损及义务人之日起算；自权利受损之日起超过 20 年的不予保护。本工具按「起算日在到期月的对应日」推算（自次日起算的读法会晚一天）；届满日不自动做周末/节假日顺延（民法典第二百零三条第一款）。时效中止、中断的影响未计入，结果仅供参考。';

export interface PeriodInputs {
  start: string;
  rule: string;
  custom: string;
}

/** The custom days when the field holds a whole number in range; null when it is empty; NaN when it is not usable. */
export function customDays(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  if (!/^\d+$/.test(trimmed)) return NaN;
  const days = Number(trimmed);
  return days >= 1 && days <= MAX_CUSTOM_DAYS ? days : NaN;
}

function dayWithWeekday(date: Date): string {
  return `${formatIsoDate(date)} ${weekdayOf(date)}`;
}

function remainingHint(due: Date, now: Date): string {
  const left = calendarDaysBetween(now, due);
  return left < 0 ? `已届满 ${-left} 天` : `距今剩余 ${left} 天，法定节假日请人工核对`;
}

export function periodNote({ rule, custom }: PeriodInputs): string {
  const days = customDays(custom);
  const found = days === null ? findDeadlineRule(rule) : null;
  if (found) return `${found.basis}：${found.note}。${found.roll ? ROLL_SENTENCE : NO_ROLL_SENTENCE}`;
  return CUSTOM_NOTE + ROLL_SENTENCE;
}

export function periodResult(inputs: PeriodInputs, now: Date): ToolResult {
  const days = customDays(inputs.custom);
  const rule = findDeadlineRule(inputs.rule);
  const label = `届满日 · ${days !== null && !Number.isNaN(days) ? `${days} 天` : inputs.rule}`;
  if (Number.isNaN(days)) return waiting(label, `自定义天数需为 1~${MAX_CUSTOM_DAYS} 的整数`);
  const start = parseDateInput(inputs.start, now);
  if (!start) return waiting(label, '填写起算事件日后自动推算，支持「今天 / 下周一 / 7月26」');
  const period: DeadlinePeriod = days !== null ? { days, roll: true } : (rule ?? FALLBACK_PERIOD);
  const { raw, due, rolled } = computeDeadline(start, period);
  const hint = remainingHint(due, now);
  return {
    label,
    value: formatIsoDate(due),
    suffix: weekdayOf(due),
    chip: rolled ? '周末已顺延' : undefined,
    // The roll knows weekends only; a Saturday made a working day (调休) is not a rest day, and then the
    // unrolled date is the real one.
    hint: rolled ? `${hint}；该日如为调休工作日，以此日为准` : hint,
    rows: rolled ? [{ label: '未顺延届满日', value: dayWithWeekday(raw) }] : undefined,
  };
}

export interface LimitationInputs {
  start: string;
  period: string;
}

export function limitationResult(inputs: LimitationInputs, now: Date): ToolResult {
  const period = findLimitationPeriod(inputs.period) ?? limitationPeriods[0];
  const label = `时效届满日 · ${period.label}`;
  const start = parseDateInput(inputs.start, now);
  if (!start) return waiting(label, '填写权利受损（或知道受损）之日后自动推算');
  const due = addMonthsClamped(start, period.months);
  const weekend = due.getDay() === 0 || due.getDay() === 6;
  return {
    label,
    value: formatIsoDate(due),
    suffix: weekdayOf(due),
    chip: weekend ? '届满日为周末，顺延请人工核对' : undefined,
    hint: remainingHint(due, now),
  };
}
