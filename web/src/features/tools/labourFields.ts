import type { LabourCalculatorKey } from '@vemo/legal-calc';

export type LabourFieldKind = 'date' | 'amount' | 'number' | 'choice';

export interface LabourField {
  key: string;
  label: string;
  kind: LabourFieldKind;
  placeholder?: string;
  hint?: string;
  suffix?: string;
  initial?: string;
  options?: readonly string[];
}

export const SEVERANCE_MODES = ['N（合法解除）', 'N+1（未提前 30 日通知）', '2N（违法解除）'] as const;
export const GRADE_LABELS = ['一级', '二级', '三级', '四级', '五级', '六级', '七级', '八级', '九级', '十级'] as const;

const WAGE_PLACEHOLDER = '10000 或 1万';
const OPTIONAL = '选填';
const hours = (key: string, label: string): LabourField => ({ key, label, kind: 'number', placeholder: '0', suffix: '小时' });

/** The inputs of each labour calculator, in the order of the form. */
export const labourFields: Readonly<Record<LabourCalculatorKey, readonly LabourField[]>> = {
  severance: [
    { key: 'start', label: '入职日', kind: 'date', placeholder: '2020-03-01' },
    { key: 'end', label: '离职日', kind: 'date', placeholder: '今天' },
    { key: 'wage', label: '月平均工资', kind: 'amount', placeholder: WAGE_PLACEHOLDER, hint: '解除或终止前十二个月的平均应得工资' },
    { key: 'average', label: '当地上年度职工月平均工资', kind: 'amount', placeholder: OPTIONAL, hint: '填了才做三倍封顶与十二年封顶' },
    { key: 'mode', label: '解除情形', kind: 'choice', options: SEVERANCE_MODES, initial: SEVERANCE_MODES[0] },
  ],
  overtime: [
    { key: 'wage', label: '月工资（计算基数）', kind: 'amount', placeholder: WAGE_PLACEHOLDER },
    hours('weekday', '工作日延长'),
    hours('restDay', '休息日加班（未补休）'),
    hours('holiday', '法定节假日加班'),
  ],
  'double-wage': [
    { key: 'start', label: '用工之日', kind: 'date', placeholder: '2025-01-01' },
    { key: 'until', label: '补签日 / 离职日', kind: 'date', placeholder: '今天', hint: '一直未签就填离职日或今天' },
    { key: 'wage', label: '月平均工资', kind: 'amount' },
  ],
  'annual-leave': [
    { key: 'years', label: '累计工作年限', kind: 'number', placeholder: '5', suffix: '年', hint: '含其他单位的工龄' },
    { key: 'days', label: '当年在本单位天数', kind: 'number', placeholder: '整年留空', suffix: '天', hint: '当年新进或离职时填，按 365 折算' },
    { key: 'taken', label: '当年已休', kind: 'number', placeholder: '0', suffix: '天', initial: '0' },
    { key: 'wage', label: '月平均工资', kind: 'amount', hint: '前十二个月剔除加班工资后的月平均工资（实施办法第十一条）' },
  ],
  'non-compete': [
    { key: 'wage', label: '月平均工资', kind: 'amount' },
    { key: 'minimum', label: '当地最低工资标准', kind: 'amount', placeholder: OPTIONAL },
    { key: 'months', label: '竞业限制期限', kind: 'number', placeholder: '12', suffix: '个月', initial: '12' },
  ],
  disability: [
    { key: 'grade', label: '伤残等级', kind: 'choice', options: GRADE_LABELS, initial: '十级' },
    { key: 'wage', label: '本人工资', kind: 'amount', hint: '受伤前十二个月平均月缴费工资' },
    { key: 'average', label: '统筹地区职工平均工资', kind: 'amount', placeholder: OPTIONAL, hint: '填了才做 300% / 60% 限' },
  ],
};

export function fieldLabel(field: { label: string; hint?: string }): string {
  return field.hint ? `${field.label} · ${field.hint}` : field.label;
}

export type LabourValues = Record<string, string>;

export function initialLabourValues(key: LabourCalculatorKey): LabourValues {
  return Object.fromEntries(labourFields[key].map((field) => [field.key, field.initial ?? '']));
}
