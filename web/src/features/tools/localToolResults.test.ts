import { describe, expect, test } from 'vitest';
import { periodNote, periodResult, limitationResult, customDays } from './deadlineTool';
import { feeResult } from './feeTool';
import { interestResult, presetOf } from './interestTool';
import { initialLabourValues } from './labourFields';
import { labourResult } from './labourTool';

// A Sunday at noon, so that "today" words and remaining days have a fixed reference.
const NOW = new Date(2026, 7, 2, 12, 0);

describe('fee tool', () => {
  test('50万 by 简易程序: half of the full 8,800, with the preservation and execution fees', () => {
    expect(feeResult('50万', '简易程序')).toEqual({
      label: '案件受理费',
      value: '4,400',
      prefix: '¥',
      chip: '减半交纳',
      hint: '简易程序减半，全额为 ¥ 8,800',
      rows: [
        { label: '财产保全费', value: '¥ 3,020' },
        { label: '申请执行费', value: '¥ 7,400' },
      ],
    });
  });

  test.each([
    ['500,000', '普通程序', '8,800', undefined],
    ['123456.78', '调解/撤诉', '1,385', '减半交纳'], // full 2,769, its half 1,384.5 taken upward
    ['1000000000000', '普通程序', '5,000,041,800', undefined], // 10^12 itself is still computed
  ] as const)('%s by %s: %s', (amount, type, value, chip) => {
    const result = feeResult(amount, type);
    expect([result.value, result.chip]).toEqual([value, chip]);
  });

  test.each([
    ['', '填写争议标的额后自动估算'],
    ['0', '填写争议标的额后自动估算'],
    ['2万亿', '填写争议标的额后自动估算'],
    ['5万元', '填写争议标的额后自动估算'],
    ['2000000000000', '金额过大，请核对标的额'],
  ])('%j waits with %s', (amount, hint) => {
    expect(feeResult(amount, '简易程序')).toEqual({ label: '案件受理费', value: null, hint });
  });
});

describe('interest tool', () => {
  const base = { kind: '普通利息', amount: '100000', rate: '3.0', start: '2024-01-01', end: '2025-01-01' } as const;

  test('3 % on 100,000 over the 366 days of 2024, counting the first day and not the last', () => {
    // 100000 × 3 % × 366 / 365 = 3008.219…
    expect(interestResult(base, NOW)).toEqual({
      label: '利息',
      value: '3,008.22',
      prefix: '¥',
      chip: '366 天',
      hint: '',
      rows: [{ label: '本息合计', value: '¥ 103,008.22' }],
    });
  });

  test('delayed performance: 1.75 per ten thousand a day, the rate field ignored', () => {
    const result = interestResult({ ...base, kind: '迟延履行利息', rate: '', end: '2024-04-10' }, NOW);
    // 100 days: 0.000175 × 100000 × 100
    expect([result.label, result.value, result.chip]).toEqual(['加倍部分债务利息', '1,750', '100 天']);
  });

  test('today and yesterday are read as dates', () => {
    expect(interestResult({ ...base, start: '昨天', end: '今天' }, NOW).chip).toBe('1 天');
  });

  test.each([
    [{ amount: '' }, '填齐金额与起止日期后自动计算（单利，计头不计尾）'],
    [{ end: '' }, '填齐金额与起止日期后自动计算（单利，计头不计尾）'],
    [{ end: '2024-01-01' }, '填齐金额与起止日期后自动计算（单利，计头不计尾）'],
    [{ end: '2023-12-01' }, '填齐金额与起止日期后自动计算（单利，计头不计尾）'],
    [{ amount: '2000000000000' }, '金额过大，请核对本金'],
    [{ rate: '' }, '填写有效的年利率（%）后自动计算'],
    [{ rate: '0' }, '填写有效的年利率（%）后自动计算'],
    [{ rate: '三' }, '填写有效的年利率（%）后自动计算'],
  ])('%j waits with %s', (change, hint) => {
    expect(interestResult({ ...base, ...change }, NOW)).toEqual({ label: '利息', value: null, hint });
  });

  test.each([
    ['3.0', 3],
    ['3', 3],
    ['4.50', 4.5],
    ['12', 12],
    ['5', null],
    ['', null],
  ])('rate %j shows preset %s chosen', (rate, preset) => {
    expect(presetOf(rate)).toBe(preset);
  });
});

describe('deadline tool', () => {
  const period = { start: '2024-08-02', rule: '上诉期 · 判决 15日', custom: '' };

  test('15 days from Friday 2 August 2024 end on a Saturday and roll to Monday; the unrolled day is shown too', () => {
    expect(periodResult(period, NOW)).toEqual({
      label: '届满日 · 上诉期 · 判决 15日',
      value: '2024-08-19',
      suffix: '周一',
      chip: '周末已顺延',
      hint: '已届满 713 天；该日如为调休工作日，以此日为准',
      rows: [{ label: '未顺延届满日', value: '2024-08-17 周六' }],
    });
  });

  test('a due date on a working Saturday (调休) keeps its unrolled day beside the rolled one', () => {
    const result = periodResult({ ...period, start: '2024-09-27' }, NOW);
    expect([result.value, result.suffix, result.rows]).toEqual(['2024-10-14', '周一', [{ label: '未顺延届满日', value: '2024-10-12 周六' }]]);
  });

  test('a criminal period never rolls, and a future due date counts the days left', () => {
    const result = periodResult({ start: '2026-07-27', rule: '拘留后提请批捕 3日', custom: '' }, NOW);
    expect(result).toEqual({
      label: '届满日 · 拘留后提请批捕 3日',
      value: '2026-07-30',
      suffix: '周四',
      chip: undefined,
      hint: '已届满 3 天',
      rows: undefined,
    });
    expect(periodResult({ start: '今天', rule: '拘留最长 37日', custom: '' }, NOW)).toMatchObject({
      value: '2026-09-08',
      hint: '距今剩余 37 天，法定节假日请人工核对',
    });
  });

  test('custom days override the chosen rule and roll', () => {
    const result = periodResult({ ...period, start: '2026-08-02', custom: ' 6 ' }, NOW);
    // 2026-08-08 is a Saturday
    expect([result.label, result.value, result.suffix, result.chip]).toEqual(['届满日 · 6 天', '2026-08-10', '周一', '周末已顺延']);
    expect(periodResult({ ...period, custom: '36500' }, NOW).label).toBe('届满日 · 36500 天');
  });

  test.each(['0', '36501', '1.5', '-3', '十五'])('custom days %j show the range hint before anything else', (custom) => {
    expect(periodResult({ start: '', rule: period.rule, custom }, NOW)).toMatchObject({
      value: null,
      hint: '自定义天数需为 1~36500 的整数',
    });
    expect(customDays(custom)).toBeNaN();
  });

  test('no start date waits', () => {
    expect(periodResult({ ...period, start: '下下周' }, NOW)).toEqual({
      label: '届满日 · 上诉期 · 判决 15日',
      value: null,
      hint: '填写起算事件日后自动推算，支持「今天 / 下周一 / 7月26」',
    });
  });

  test.each([
    [period, '民事诉讼法第一百七十一条：自判决书送达之日起算，开始之日不算入。届满日逢周六 / 周日顺延到下一个工作日，法定节假日顺延需人工核对。'],
    [{ ...period, rule: '冻结存款 1年' }, '民诉法解释第四百八十七条：自冻结之日起算；续冻须在届满前办理。按自然日到期，不因节假日顺延（在押期间、查封冻结与名单期限均如此）。'],
    [{ ...period, custom: '60' }, '期间开始之日不算入、自次日起算（民诉法第八十五条）。届满日逢周六 / 周日顺延到下一个工作日，法定节假日顺延需人工核对。'],
  ])('note %#', (inputs, note) => {
    expect(periodNote(inputs)).toBe(note);
  });

  test.each([
    ['2021-08-02', '普通时效 3年', '2024-08-02', '周五', undefined],
    ['2021-08-03', '普通时效 3年', '2024-08-03', '周六', '届满日为周末，顺延请人工核对'],
    ['2004-02-29', '最长保护 20年', '2024-02-29', '周四', undefined],
  ])('limitation from %s, %s: %s %s, never rolled', (start, label, value, weekday, chip) => {
    expect(limitationResult({ start, period: label }, NOW)).toMatchObject({ label: `时效届满日 · ${label}`, value, suffix: weekday, chip });
  });

  test('limitation without a date waits', () => {
    expect(limitationResult({ start: '', period: '普通时效 3年' }, NOW).hint).toBe('填写权利受损（或知道受损）之日后自动推算');
  });
});

describe('labour tool', () => {
  const severance = { ...initialLabourValues('severance'), start: '2020-03-01', end: '2021-03-01', wage: '1万' };

  test('severance of 1 year and 1 day: one and a half months', () => {
    expect(labourResult('severance', severance, NOW)).toEqual({
      label: '经济补偿金',
      value: '15,000',
      prefix: '¥',
      chip: undefined,
      hint: '1.5 个月 × ¥ 10,000',
      rows: [
        { label: '工作年限', value: '1 年 0 个月 1 天' },
        { label: '补偿月数', value: '1.5 个月' },
        { label: '计算基数', value: '¥ 10,000' },
      ],
    });
  });

  test.each([
    ['N+1（未提前 30 日通知）', '经济补偿金', '25,000', '1.5 个月 × ¥ 10,000 + 一个月工资', { label: '代通知金', value: '¥ 10,000' }],
    ['2N（违法解除）', '违法解除赔偿金', '30,000', '1.5 个月 × ¥ 10,000 × 2', { label: '经济补偿 N', value: '¥ 15,000' }],
  ])('severance in mode %s', (mode, label, value, hint, lastRow) => {
    const result = labourResult('severance', { ...severance, mode }, NOW);
    expect([result.label, result.value, result.hint, result.rows?.at(-1)]).toEqual([label, value, hint, lastRow]);
  });

  test.each([
    ['2005-01-01', '三倍 · 12 年封顶', '360,000'], // 15 years: 12 × 30,000
    ['2015-01-01', '三倍封顶', '150,000'], // 5 years: 5 × 30,000
  ])('severance of 40,000 against an average of 10,000 from %s: %s', (start, chip, value) => {
    const result = labourResult('severance', { ...severance, start, end: '2019-12-31', wage: '40000', average: '10000' }, NOW);
    expect([result.chip, result.value]).toEqual([chip, value]);
  });

  test.each([
    [{ wage: '' }, '填写入职日、离职日与月平均工资后自动计算'],
    [{ wage: '0' }, '填写入职日、离职日与月平均工资后自动计算'],
    [{ end: '' }, '填写入职日、离职日与月平均工资后自动计算'],
    [{ end: '2019-01-01' }, '离职日早于入职日，请核对日期'],
  ])('severance %j waits with %s', (change, hint) => {
    expect(labourResult('severance', { ...severance, ...change }, NOW)).toEqual({ label: '经济补偿金', value: null, hint });
  });

  test('overtime: hourly wage 125, then 150 % of 10 weekday hours', () => {
    const values = { ...initialLabourValues('overtime'), wage: '21750' };
    expect(labourResult('overtime', values, NOW).hint).toBe('小时工资 ¥ 125，填写加班小时数后自动计算');
    expect(labourResult('overtime', { ...values, weekday: '10', holiday: '2' }, NOW)).toEqual({
      label: '加班工资',
      value: '2,625',
      prefix: '¥',
      hint: '小时工资 ¥ 125（月工资 ÷ 21.75 ÷ 8）',
      rows: [
        { label: '工作日 150% · 10 小时', value: '¥ 1,875' },
        { label: '休息日 200% · 0 小时', value: '¥ 0' },
        { label: '法定节假日 300% · 2 小时', value: '¥ 750' },
      ],
    });
  });

  test('double wage: 1 February to 14 June is 4.47 months; a year without contract is 11 and open-ended', () => {
    const values = { start: '2025-01-01', until: '2025-06-15', wage: '10000' };
    expect(labourResult('double-wage', values, NOW)).toEqual({
      label: '二倍工资差额',
      value: '44,700',
      prefix: '¥',
      chip: undefined,
      hint: '2025-02-01 至 2025-06-14，共 4.47 个月',
      rows: [
        { label: '起算日（满一个月次日）', value: '2025-02-01' },
        { label: '截止日（补签前一日）', value: '2025-06-14' },
        { label: '可主张月数', value: '4.47 个月' },
      ],
    });
    const open = labourResult('double-wage', { ...values, until: '今天' }, NOW);
    expect([open.value, open.chip, open.rows?.[1]]).toEqual(['110,000', '视为无固定期限合同', { label: '截止日（满一年前一日）', value: '2025-12-31' }]);
    expect(labourResult('double-wage', { ...values, until: '2025-01-20' }, NOW).hint).toBe('用工未满一个月即补签，不产生二倍工资');
  });

  test('annual leave: 12 years, 200 days here, 1 taken: 4 unused days at 200 % of 1,000', () => {
    const values = { years: '12', days: '200', taken: '1', wage: '21750' };
    expect(labourResult('annual-leave', values, NOW)).toEqual({
      label: '未休年休假工资',
      value: '8,000',
      prefix: '¥',
      hint: '应休 5 天（法定 10 天），未休 4 天 × 日工资 × 200%',
      rows: [
        { label: '日工资（÷ 21.75）', value: '¥ 1,000' },
        { label: '未休天数', value: '4 天' },
      ],
    });
    expect(labourResult('annual-leave', { ...values, years: '0.5' }, NOW).hint).toBe('累计工作不满 1 年，不享受带薪年休假');
    expect(labourResult('annual-leave', { ...values, years: '1万' }, NOW).hint).toBe('填写累计工作年限与月工资后自动计算');
  });

  test('non-compete: 24 of 36 months count; a minimum wage above 30 % replaces it', () => {
    const over = labourResult('non-compete', { wage: '10000', minimum: '', months: '36' }, NOW);
    expect([over.value, over.chip, over.hint, over.rows]).toEqual([
      '72,000',
      '超 24 个月部分无效',
      '每月 ¥ 3,000 × 24 个月',
      [
        { label: '月补偿（工资 × 30%）', value: '¥ 3,000' },
        { label: '有效期限', value: '24 个月' },
      ],
    ]);
    const floored = labourResult('non-compete', { wage: '10000', minimum: '3500', months: '12' }, NOW);
    expect([floored.value, floored.chip, floored.rows?.[0].label]).toEqual(['42,000', '按最低工资', '月补偿（最低工资兜底）']);
    expect(labourResult('non-compete', { wage: '10000', minimum: '', months: '0' }, NOW).hint).toBe('填写月平均工资与竞业限制期限后自动计算');
  });

  test('disability: grade 10 held at 60 % of the average; grade 5 with its allowance when no work can be found', () => {
    const low = labourResult('disability', { grade: '十级', wage: '3000', average: '10000' }, NOW);
    expect(low).toEqual({
      label: '一次性伤残补助金',
      value: '42,000',
      prefix: '¥',
      chip: '按社平 60% 托底',
      hint: '十级 7 个月 × ¥ 6,000',
      rows: [
        { label: '补助月数', value: '7 个月' },
        { label: '计算基数', value: '¥ 6,000' },
      ],
    });
    const five = labourResult('disability', { grade: '五级', wage: '10000', average: '' }, NOW);
    expect([five.value, five.chip, five.rows?.[2]]).toEqual(['180,000', undefined, { label: '伤残津贴（月 · 70% · 难以安排工作时）', value: '¥ 7,000' }]);
    expect(labourResult('disability', { grade: '一级', wage: '40000', average: '10000' }, NOW).chip).toBe('按社平 300% 封顶');
    expect(labourResult('disability', { grade: '十级', wage: '', average: '' }, NOW).hint).toBe('选择伤残等级并填写本人工资后自动计算');
  });
});
