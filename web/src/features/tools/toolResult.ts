import { formatAmount } from '@vemo/legal-calc';

export interface ToolResultRow {
  label: string;
  value: string;
}

/** What every tool shows: a value once its inputs suffice, else the waiting hint. */
export interface ToolResult {
  label: string;
  value: string | null;
  prefix?: string;
  suffix?: string;
  chip?: string;
  hint: string;
  rows?: ToolResultRow[];
}

/** Amounts above this are refused before any fee or interest is computed. */
export const MAX_AMOUNT = 1e12;

/** Money in a row or hint: "¥ 8,800". */
export function yuan(amount: number): string {
  return `¥ ${formatAmount(amount)}`;
}

export function waiting(label: string, hint: string): ToolResult {
  return { label, value: null, hint };
}
