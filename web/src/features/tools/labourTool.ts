import {
  computeAnnualLeave,
  computeDisability,
  computeDoubleWage,
  computeNonCompete,
  computeOvertime,
  computeSeverance,
  formatAmount,
  formatIsoDate,
  parseAmount,
  parseDateInput,
  type LabourCalculatorKey,
  type SeveranceMode,
} from '@vemo/legal-calc';
import { GRADE_LABELS, type LabourValues } from './labourFields';
import { waiting, yuan, type ToolResult } from './toolResult';

const PLAIN_NUMBER = /^\d+(?:\.\d+)?$/;

/** A number field: a plain decimal ≥ 0 (no 万, no commas); anything else, or nothing, is null. */
function numberOf(text: string | undefined): number | null {
  const trimmed = (text ?? '').trim();
  return PLAIN_NUMBER.test(trimmed) ? Number(trimmed) : null;
}

function amountOf(text: string | undefined): number | null {
  return parseAmount(text ?? '');
}

/** The optional averages and the minimum wage count only when above zero. */
function positiveAmount(text: string | undefined): number | null {
  const amount = amountOf(text);
  return amount !== null && amount > 0 ? amount : null;
}

function modeOf(choice: string | undefined): SeveranceMode {
  if (choice?.startsWith('N+1')) return 'N+1';
  if (choice?.startsWith('2N')) return '2N';
  return 'N';
}

function severance(v: LabourValues, today: Date): ToolResult {
  const mode = modeOf(v.mode);
  const label = mode === '2N' ? '违法解除赔偿金' : '经济补偿金';
  const start = parseDateInput(v.start ?? '', today);
  const end = parseDateInput(v.end ?? '', today);
  const wage = amountOf(v.wage);
  if (!start || !end || wage === null || wage <= 0) return waiting(label, '填写入职日、离职日与月平均工资后自动计算');
  const r = computeSeverance({ start, end, monthlyWage: wage, localAverageWage: positiveAmount(v.average), mode });
  if (r.total <= 0) return waiting(label, '离职日早于入职日，请核对日期');
  const { years, months, days } = r.tenure;
  const tail = mode === 'N+1' ? ' + 一个月工资' : mode === '2N' ? ' × 2' : '';
  const rows = [
    { label: '工作年限', value: `${years} 年 ${months} 个月${days > 0 ? ` ${days} 天` : ''}` },
    { label: '补偿月数', value: `${r.factor} 个月` },
    { label: '计算基数', value: yuan(r.base) },
  ];
  if (mode === 'N+1') rows.push({ label: '代通知金', value: yuan(r.notice) });
  if (mode === '2N') rows.push({ label: '经济补偿 N', value: yuan(r.severance) });
  return {
    label,
    value: formatAmount(r.total),
    prefix: '¥',
    chip: r.capped ? (r.yearsCapped ? '三倍 · 12 年封顶' : '三倍封顶') : undefined,
    hint: `${r.factor} 个月 × ${yuan(r.base)}${tail}`,
    rows,
  };
}

function overtime(v: LabourValues): ToolResult {
  const label = '加班工资';
  const wage = amountOf(v.wage);
  if (wage === null || wage <= 0) return waiting(label, '填写月工资与各类加班小时数后自动计算');
  const weekdayHours = numberOf(v.weekday) ?? 0;
  const restDayHours = numberOf(v.restDay) ?? 0;
  const holidayHours = numberOf(v.holiday) ?? 0;
  const r = computeOvertime({ monthlyWage: wage, weekdayHours, restDayHours, holidayHours });
  if (weekdayHours + restDayHours + holidayHours <= 0) return waiting(label, `小时工资 ${yuan(r.hourlyWage)}，填写加班小时数后自动计算`);
  return {
    label,
    value: formatAmount(r.total),
    prefix: '¥',
    hint: `小时工资 ${yuan(r.hourlyWage)}（月工资 ÷ 21.75 ÷ 8）`,
    rows: [
      { label: `工作日 150% · ${weekdayHours} 小时`, value: yuan(r.weekday) },
      { label: `休息日 200% · ${restDayHours} 小时`, value: yuan(r.restDay) },
      { label: `法定节假日 300% · ${holidayHours} 小时`, value: yuan(r.holiday) },
    ],
  };
}

function doubleWage(v: LabourValues, today: Date): ToolResult {
  const label = '二倍工资差额';
  const start = parseDateInput(v.start ?? '', today);
  const until = parseDateInput(v.until ?? '', today);
  const wage = amountOf(v.wage);
  if (!start || !until || wage === null || wage <= 0) return waiting(label, '填写用工之日、补签日与月工资后自动计算');
  const r = computeDoubleWage({ start, until, monthlyWage: wage });
  if (!r.from || !r.to) return waiting(label, '用工未满一个月即补签，不产生二倍工资');
  const from = formatIsoDate(r.from);
  const to = formatIsoDate(r.to);
  return {
    label,
    value: formatAmount(r.amount),
    prefix: '¥',
    chip: r.openEnded ? '视为无固定期限合同' : undefined,
    hint: `${from} 至 ${to}，共 ${r.months} 个月`,
    rows: [
      { label: '起算日（满一个月次日）', value: from },
      { label: r.openEnded ? '截止日（满一年前一日）' : '截止日（补签前一日）', value: to },
      { label: '可主张月数', value: `${r.months} 个月` },
    ],
  };
}

function annualLeave(v: LabourValues): ToolResult {
  const label = '未休年休假工资';
  const years = numberOf(v.years);
  const wage = amountOf(v.wage);
  if (years === null || wage === null || wage <= 0) return waiting(label, '填写累计工作年限与月工资后自动计算');
  const r = computeAnnualLeave({ totalServiceYears: years, calendarDays: numberOf(v.days), takenDays: numberOf(v.taken) ?? 0, monthlyWage: wage });
  if (r.statutoryDays === 0) return waiting(label, '累计工作不满 1 年，不享受带薪年休假');
  return {
    label,
    value: formatAmount(r.pay),
    prefix: '¥',
    hint: `应休 ${r.entitledDays} 天（法定 ${r.statutoryDays} 天），未休 ${r.unusedDays} 天 × 日工资 × 200%`,
    rows: [
      { label: '日工资（÷ 21.75）', value: yuan(r.dailyWage) },
      { label: '未休天数', value: `${r.unusedDays} 天` },
    ],
  };
}

function nonCompete(v: LabourValues): ToolResult {
  const label = '竞业限制经济补偿';
  const wage = amountOf(v.wage);
  const months = numberOf(v.months);
  if (wage === null || wage <= 0 || months === null || months <= 0) return waiting(label, '填写月平均工资与竞业限制期限后自动计算');
  const r = computeNonCompete({ monthlyWage: wage, minimumWage: positiveAmount(v.minimum), months });
  return {
    label,
    value: formatAmount(r.total),
    prefix: '¥',
    chip: r.overLimit ? '超 24 个月部分无效' : r.floored ? '按最低工资' : undefined,
    hint: `每月 ${yuan(r.monthly)} × ${r.months} 个月`,
    rows: [
      { label: r.floored ? '月补偿（最低工资兜底）' : '月补偿（工资 × 30%）', value: yuan(r.monthly) },
      { label: '有效期限', value: `${r.months} 个月` },
    ],
  };
}

function disability(v: LabourValues): ToolResult {
  const label = '一次性伤残补助金';
  const index = GRADE_LABELS.findIndex((grade) => grade === v.grade);
  const wage = amountOf(v.wage);
  if (index < 0 || wage === null || wage <= 0) return waiting(label, '选择伤残等级并填写本人工资后自动计算');
  const grade = index + 1;
  const r = computeDisability({ grade, monthlyWage: wage, localAverageWage: positiveAmount(v.average) });
  const rows = [
    { label: '补助月数', value: `${r.months} 个月` },
    { label: '计算基数', value: yuan(r.base) },
  ];
  if (r.allowanceRate !== null) {
    const unplaced = grade === 5 || grade === 6 ? ' · 难以安排工作时' : '';
    rows.push({ label: `伤残津贴（月 · ${r.allowanceRate}%${unplaced}）`, value: yuan(r.allowance) });
  }
  return {
    label,
    value: formatAmount(r.amount),
    prefix: '¥',
    chip: r.capped === 'high' ? '按社平 300% 封顶' : r.capped === 'low' ? '按社平 60% 托底' : undefined,
    hint: `${GRADE_LABELS[index]} ${r.months} 个月 × ${yuan(r.base)}`,
    rows,
  };
}

/** The result of one labour calculator; "today" is the moment the tool opened. */
export function labourResult(key: LabourCalculatorKey, values: LabourValues, today: Date): ToolResult {
  switch (key) {
    case 'severance':
      return severance(values, today);
    case 'overtime':
      return overtime(values);
    case 'double-wage':
      return doubleWage(values, today);
    case 'annual-leave':
      return annualLeave(values);
    case 'non-compete':
      return nonCompete(values);
    case 'disability':
      return disability(values);
  }
}
