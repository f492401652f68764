import { courtFee, executionFee, formatAmount, parseAmount, preservationFee } from '@vemo/legal-calc';
import { MAX_AMOUNT, waiting, yuan, type ToolResult } from './toolResult';

export const FEE_TYPES = ['普通程序', '简易程序', '调解/撤诉'] as const;
export type FeeType = (typeof FEE_TYPES)[number];

const LABEL = '案件受理费';

export const FEE_NOTE =
  '依据《诉讼费用交纳办法》（国务院令第 481 号）财产案件分段费率估算；简易程序审理、以调解方式结案或撤诉的案件，受理费减半交纳。保全费上限 5000 元。非财产案件（离婚、知产等）另有定额标准，本工具未含。';

/** The acceptance fee of a property case, halved (from the rounded full fee) for every type but 普通程序. */
export function feeResult(amountText: string, type: FeeType): ToolResult {
  const amount = parseAmount(amountText);
  if (amount === null || amount <= 0) return waiting(LABEL, '填写争议标的额后自动估算');
  if (amount > MAX_AMOUNT) return waiting(LABEL, '金额过大，请核对标的额');
  const full = courtFee(amount);
  const halved = type !== '普通程序';
  // The full fee is whole yuan, so its half is exact and Math.round takes a half upward.
  const fee = halved ? Math.round(full / 2) : full;
  return {
    label: LABEL,
    value: formatAmount(fee),
    prefix: '¥',
    chip: halved ? '减半交纳' : undefined,
    hint: halved ? `${type}减半，全额为 ${yuan(full)}` : '',
    rows: [
      { label: '财产保全费', value: yuan(preservationFee(amount)) },
      { label: '申请执行费', value: yuan(executionFee(amount)) },
    ],
  };
}
