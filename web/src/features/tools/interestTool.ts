import { calendarDaysBetween, delayedPerformanceInterest, formatAmount, parseAmount, parseDateInput, simpleInterest } from '@vemo/legal-calc';
import { MAX_AMOUNT, waiting, yuan, type ToolResult } from './toolResult';

export const INTEREST_KINDS = ['普通利息', '迟延履行利息'] as const;
export type InterestKind = (typeof INTEREST_KINDS)[number];

/** The preset rates; the LPR figures are examples until the service quotes the current one. */
export const RATE_PRESETS: readonly { label: string; rate: number }[] = [
  { label: '1年期LPR 3.0%', rate: 3 },
  { label: 'LPR×1.5 4.5%', rate: 4.5 },
  { label: 'LPR×4 12%', rate: 12 },
];

export const INITIAL_RATE = '3.0';

export const INTEREST_NOTE =
  '普通利息按单利估算：本金 × 年利率 × 天数 / 365，计头不计尾；民间借贷利率司法保护上限为 1 年期 LPR 的 4 倍。迟延履行期间加倍部分债务利息按日万分之一点七五（法释〔2014〕8 号）。计算结果仅供参考。';

export interface InterestInputs {
  kind: InterestKind;
  amount: string;
  rate: string;
  start: string;
  end: string;
}

export function interestSection(kind: InterestKind): string {
  return kind === '普通利息' ? '按年利率计息' : '迟延履行期间';
}

/** The preset whose rate equals the typed one, shown chosen. */
export function presetOf(rateText: string): number | null {
  const rate = parseAmount(rateText);
  return RATE_PRESETS.find((preset) => preset.rate === rate)?.rate ?? null;
}

export function interestResult(inputs: InterestInputs, now: Date): ToolResult {
  const ordinary = inputs.kind === '普通利息';
  const label = ordinary ? '利息' : '加倍部分债务利息';
  const amount = parseAmount(inputs.amount);
  const start = parseDateInput(inputs.start, now);
  const end = parseDateInput(inputs.end, now);
  const days = start && end ? calendarDaysBetween(start, end) : 0;
  if (amount === null || amount <= 0 || days <= 0) return waiting(label, '填齐金额与起止日期后自动计算（单利，计头不计尾）');
  if (amount > MAX_AMOUNT) return waiting(label, '金额过大，请核对本金');
  let interest: number;
  if (ordinary) {
    const rate = parseAmount(inputs.rate);
    if (rate === null || rate <= 0) return waiting(label, '填写有效的年利率（%）后自动计算');
    interest = simpleInterest(amount, rate, days);
  } else {
    interest = delayedPerformanceInterest(amount, days);
  }
  return {
    label,
    value: formatAmount(interest),
    prefix: '¥',
    chip: `${days} 天`,
    hint: '',
    rows: [{ label: '本息合计', value: yuan(amount + interest) }],
  };
}
