// @vitest-environment node
import { describe, expect, test } from 'vitest';
import {
  addMonthsClamped,
  computeDeadline,
  deadlineGroups,
  deadlineRules,
  deadlineRulesOfGroup,
  findDeadlineRule,
  findLimitationPeriod,
  type DeadlinePeriod,
} from './index';
import { dayAndTime, describeInZones, localDay, midnightOf } from './testing/zones';

function periodOf(period: string | DeadlinePeriod): DeadlinePeriod {
  if (typeof period !== 'string') return period;
  const rule = findDeadlineRule(period);
  if (!rule) throw new Error(`no rule ${period}`);
  return rule;
}

describeInZones('computeDeadline', () => {
  test.each([
    // start, rule or period, raw, due
    ['2024-08-02', '上诉期 · 判决 15日', '2024-08-17', '2024-08-19'], // Fri + 15 = Sat, rolls to Mon
    ['2024-09-27', '上诉期 · 判决 15日', '2024-10-12', '2024-10-14'], // a Saturday (even one worked in lieu) rolls
    ['2024-08-01', '上诉期 · 判决 15日', '2024-08-16', '2024-08-16'],
    ['2024-08-03', '上诉期 · 裁定 10日', '2024-08-13', '2024-08-13'],
    ['2024-08-08', '上诉期 · 裁定 10日', '2024-08-18', '2024-08-19'], // Sunday
    ['2024-07-31', '举证期限 30日', '2024-08-30', '2024-08-30'], // across a month end
    ['2024-08-31', '申请再审 6个月', '2025-02-28', '2025-02-28'],
    ['2023-08-31', '申请再审 6个月', '2024-02-29', '2024-02-29'],
    ['2022-08-03', '申请执行 2年', '2024-08-03', '2024-08-05'],
    ['2024-01-31', '审查起诉 1个月', '2024-02-29', '2024-02-29'],
    ['2023-01-31', '审查起诉 1个月', '2023-02-28', '2023-02-28'],
    ['2024-06-28', '拘留最长 37日', '2024-08-04', '2024-08-04'], // a Sunday, criminal periods never roll
    ['2021-08-04', '查封不动产 3年', '2024-08-04', '2024-08-04'],
    ['2024-12-20', '上诉期 · 判决 15日', '2025-01-04', '2025-01-06'], // across a year end
    ['2024-03-02', { days: 8, roll: true }, '2024-03-10', '2024-03-11'], // New York's spring-change Sunday
    ['2024-10-18', { days: 15, roll: true }, '2024-11-02', '2024-11-04'], // over New York's autumn change
    ['2024-08-24', { days: 15, roll: true }, '2024-09-08', '2024-09-09'], // Santiago's Sunday without midnight
    ['2024-08-02', { days: 1, roll: true }, '2024-08-03', '2024-08-05'],
    ['2024-08-02', { days: 15, months: 0, roll: true }, '2024-08-17', '2024-08-19'],
    ['2024-08-03', { roll: true }, '2024-08-03', '2024-08-05'], // no days: the start itself
    ['2024-08-02', { days: 15, roll: false }, '2024-08-17', '2024-08-17'],
  ] as const)('%s with %j: raw %s, due %s', (start, period, raw, due) => {
    const result = computeDeadline(localDay(start), periodOf(period));
    expect({ raw: dayAndTime(result.raw), due: dayAndTime(result.due), rolled: result.rolled }).toEqual({
      raw: midnightOf(raw),
      due: midnightOf(due),
      rolled: raw !== due,
    });
  });

  test('a start with a time of day keeps it and rolls the same way', () => {
    const { raw, due, rolled } = computeDeadline(localDay('2024-08-02', 18, 45), periodOf('上诉期 · 判决 15日'));
    expect([raw.getDate(), raw.getHours(), raw.getMinutes(), due.getDate(), rolled]).toEqual([17, 18, 45, 19, true]);
  });

  test('a start that is no date gives no date, unrolled', () => {
    const { raw, due, rolled } = computeDeadline(new Date(Number.NaN), periodOf('上诉期 · 判决 15日'));
    expect([raw.getTime(), due.getTime(), rolled]).toEqual([Number.NaN, Number.NaN, false]);
  });

  test.each([
    ['普通时效 3年', '2021-02-28', '2024-02-28'],
    ['普通时效 3年', '2020-02-29', '2023-02-28'],
    ['最长保护 20年', '2004-02-29', '2024-02-29'],
  ])('%s from %s ends on %s', (label, start, due) => {
    const period = findLimitationPeriod(label);
    expect(period).not.toBeNull();
    expect(dayAndTime(addMonthsClamped(localDay(start), period?.months ?? 0))).toEqual(midnightOf(due));
  });
});

describe('deadline rules', () => {
  test('the groups come in their order, each rule with exactly one period of whole positive days or months', () => {
    expect(deadlineGroups.map(({ group, label }) => `${group} ${label}`)).toEqual(['civil 诉讼期间', 'execution 执行期限', 'criminal 刑事羁押']);
    expect(deadlineRules.map((rule) => rule.group)).toEqual(deadlineGroups.flatMap(({ group }) => deadlineRulesOfGroup(group).map(() => group)));
    for (const rule of deadlineRules) {
      const spans = [rule.days, rule.months].filter((span) => span !== undefined);
      expect(spans, rule.label).toHaveLength(1);
      expect(Number.isInteger(spans[0]) && spans[0] > 0, rule.label).toBe(true);
    }
    expect(new Set(deadlineRules.map((rule) => rule.label)).size).toBe(deadlineRules.length);
  });

  test.each([
    ['civil', ['上诉期 · 判决 15日', '上诉期 · 裁定 10日', '举证期限 30日', '申请再审 6个月'], [true]],
    ['execution', ['申请执行 2年', '执行异议复议 10日', '案外人异议之诉 15日', '查封不动产 3年', '查封动产 2年', '冻结存款 1年', '终本后财产查询 6个月', '失信名单 2年'], [true, true, true, false, false, false, false, false]],
    ['criminal', ['拘留后提请批捕 3日', '审查批捕 7日', '拘留最长 37日', '侦查羁押 2个月', '审查起诉 1个月', '一审审限 2个月', '二审审限 2个月', '取保候审最长 12个月', '监视居住最长 6个月'], [false]],
  ] as const)('%s rules and whether they roll', (group, labels, rolls) => {
    const rules = deadlineRulesOfGroup(group);
    expect(rules.map((rule) => rule.label)).toEqual(labels);
    expect(rules.map((rule) => rule.roll)).toEqual(rolls.length === 1 ? labels.map(() => rolls[0]) : rolls);
  });

  // The civil procedure law is cited in its 2023 numbering throughout.
  test.each([
    ['申请再审 6个月', '民事诉讼法第二百一十六条'],
    ['申请执行 2年', '民事诉讼法第二百五十条'],
    ['执行异议复议 10日', '民事诉讼法第二百三十六条'],
    ['案外人异议之诉 15日', '民事诉讼法第二百三十八条'],
    ['失信名单 2年', '失信被执行人名单规定第二条'],
  ])('%s cites %s', (label, basis) => {
    expect(findDeadlineRule(label)?.basis).toBe(basis);
  });

  // The note restates the article's own rule for instalments (the pre-2012 wording counted from each one).
  test('申请执行 counts instalments from the last one, as the article says', () => {
    const note = findDeadlineRule('申请执行 2年')?.note ?? '';
    expect(note).toContain('分期履行的从最后一期履行期限届满之日起计算');
    expect(note).toContain('未规定履行期间的从法律文书生效之日起计算');
    expect(note).not.toContain('每次履行期间');
  });

  test('an unknown label finds nothing', () => {
    expect(findDeadlineRule('上诉期 15日')).toBeNull();
    expect(findLimitationPeriod('普通时效')).toBeNull();
  });
});
