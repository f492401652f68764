import { addMonthsAndDays, isWeekend } from './dates';

export type DeadlineGroup = 'civil' | 'execution' | 'criminal';

/** The rule groups with their labels, in the order they are shown. */
export const deadlineGroups: readonly { group: DeadlineGroup; label: string }[] = [
  { group: 'civil', label: '诉讼期间' },
  { group: 'execution', label: '执行期限' },
  { group: 'criminal', label: '刑事羁押' },
];

/** A period: calendar days or months from the start day, and whether a weekend due date moves to Monday. */
export interface DeadlinePeriod {
  days?: number;
  months?: number;
  roll: boolean;
}

export type DeadlineRule = {
  label: string; // shown on the choice chip; also the rule's key
  group: DeadlineGroup;
  basis: string;
  note: string;
  roll: boolean;
} & ({ days: number; months?: undefined } | { months: number; days?: undefined });

export interface DeadlineResult {
  raw: Date; // start plus the period
  due: Date; // after the weekend roll
  rolled: boolean;
}

export const deadlineRules: readonly DeadlineRule[] = [
  { label: '上诉期 · 判决 15日', group: 'civil', days: 15, roll: true, basis: '民事诉讼法第一百七十一条', note: '自判决书送达之日起算，开始之日不算入' },
  { label: '上诉期 · 裁定 10日', group: 'civil', days: 10, roll: true, basis: '民事诉讼法第一百七十一条', note: '自裁定书送达之日起算，开始之日不算入' },
  { label: '举证期限 30日', group: 'civil', days: 30, roll: true, basis: '民诉法解释第九十九条', note: '一审普通程序不少于十五日，此处按法院常给的三十日；以举证通知书确定的期限为准' },
  { label: '申请再审 6个月', group: 'civil', months: 6, roll: true, basis: '民事诉讼法第二百一十六条', note: '自判决、裁定发生法律效力之日起算' },
  { label: '申请执行 2年', group: 'execution', months: 24, roll: true, basis: '民事诉讼法第二百五十条', note: '自法律文书规定履行期间的最后一日起计算；分期履行的从最后一期履行期限届满之日起计算；未规定履行期间的从法律文书生效之日起计算；适用诉讼时效中止、中断' },
  { label: '执行异议复议 10日', group: 'execution', days: 10, roll: true, basis: '民事诉讼法第二百三十六条', note: '对驳回执行异议的裁定不服，自裁定送达之日起十日内向上一级法院申请复议' },
  { label: '案外人异议之诉 15日', group: 'execution', days: 15, roll: true, basis: '民事诉讼法第二百三十八条', note: '案外人、当事人对异议裁定不服且与原判决无关的，自裁定送达之日起十五日内起诉' },
  { label: '查封不动产 3年', group: 'execution', months: 36, roll: false, basis: '民诉法解释第四百八十七条', note: '自查封之日起算；续封须在届满前办理，否则效力消灭' },
  { label: '查封动产 2年', group: 'execution', months: 24, roll: false, basis: '民诉法解释第四百八十七条', note: '自查封、扣押之日起算；续封须在届满前办理' },
  { label: '冻结存款 1年', group: 'execution', months: 12, roll: false, basis: '民诉法解释第四百八十七条', note: '自冻结之日起算；续冻须在届满前办理' },
  { label: '终本后财产查询 6个月', group: 'execution', months: 6, roll: false, basis: '终结本次执行程序规定第九条', note: '终本后五年内法院每六个月通过网络执行查控系统查询一次；发现财产可随时申请恢复执行' },
  { label: '失信名单 2年', group: 'execution', months: 24, roll: false, basis: '失信被执行人名单规定第二条', note: '自纳入之日起算，一般两年；情节严重或多项失信可延长一至三年' },
  { label: '拘留后提请批捕 3日', group: 'criminal', days: 3, roll: false, basis: '刑事诉讼法第九十一条', note: '公安机关拘留后三日内提请检察院审查批捕；特殊情况可延长一至四日，流窜、多次、结伙作案可延长至三十日' },
  { label: '审查批捕 7日', group: 'criminal', days: 7, roll: false, basis: '刑事诉讼法第九十一条第三款', note: '检察院自收到提请批捕书之日起七日内作出决定' },
  { label: '拘留最长 37日', group: 'criminal', days: 37, roll: false, basis: '刑事诉讼法第九十一条', note: '提请批捕最长三十日加检察院审查七日；在押期间不因节假日延长' },
  { label: '侦查羁押 2个月', group: 'criminal', months: 2, roll: false, basis: '刑事诉讼法第一百五十六条', note: '自逮捕之日起算；案情复杂经上一级检察院批准可延长一个月，特定重大案件可再延长' },
  { label: '审查起诉 1个月', group: 'criminal', months: 1, roll: false, basis: '刑事诉讼法第一百七十二条', note: '自收到移送起诉案卷之日起算；重大复杂案件可延长十五日；退回补充侦查后重新计算' },
  { label: '一审审限 2个月', group: 'criminal', months: 2, roll: false, basis: '刑事诉讼法第二百零八条', note: '自受理之日起二个月内宣判，至迟不超过三个月；特殊情况经批准可延长三个月' },
  { label: '二审审限 2个月', group: 'criminal', months: 2, roll: false, basis: '刑事诉讼法第二百四十三条', note: '自受理之日起二个月内审结；特殊情况经批准可延长' },
  { label: '取保候审最长 12个月', group: 'criminal', months: 12, roll: false, basis: '刑事诉讼法第七十九条', note: '自决定之日起算，期满应当解除或变更强制措施' },
  { label: '监视居住最长 6个月', group: 'criminal', months: 6, roll: false, basis: '刑事诉讼法第七十九条', note: '自决定之日起算，期满应当解除或变更强制措施' },
];

export function findDeadlineRule(label: string): DeadlineRule | null {
  return deadlineRules.find((rule) => rule.label === label) ?? null;
}

export function deadlineRulesOfGroup(group: DeadlineGroup): DeadlineRule[] {
  return deadlineRules.filter((rule) => rule.group === group);
}

/**
 * The start day itself is not counted, so 15 days from 2 August end on 17 August. Only Saturdays and
 * Sundays roll: public holidays, and weekends made working days, are not known here, which is why
 * the unrolled date is returned as well.
 */
export function computeDeadline(start: Date, period: DeadlinePeriod): DeadlineResult {
  const months = period.months || 0;
  const days = months ? 0 : (period.days ?? 0);
  const raw = addMonthsAndDays(start, months, days);
  let extra = 0;
  if (period.roll) while (isWeekend(addMonthsAndDays(start, months, days + extra))) extra += 1;
  return { raw, due: extra === 0 ? raw : addMonthsAndDays(start, months, days + extra), rolled: extra > 0 };
}

export interface LimitationPeriod {
  label: string;
  months: number;
  basis: string;
  note: string;
}

/** Their due date is start + months with no roll; the caller marks one that falls on a weekend. */
export const limitationPeriods: readonly LimitationPeriod[] = [
  { label: '普通时效 3年', months: 36, basis: '民法典第一百八十八条', note: '自权利人知道或应当知道权利受损及义务人之日起算，可中止、中断' },
  { label: '最长保护 20年', months: 240, basis: '民法典第一百八十八条第二款', note: '自权利受到损害之日起算，不适用中止、中断' },
];

export function findLimitationPeriod(label: string): LimitationPeriod | null {
  return limitationPeriods.find((period) => period.label === label) ?? null;
}
