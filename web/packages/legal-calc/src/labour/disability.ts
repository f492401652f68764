import { isPositive } from '../decimal';
import { roundCents } from '../amount';

export interface DisabilityInput {
  grade: number; // 1 (most severe) to 10
  monthlyWage: number;
  localAverageWage?: number | null;
}

export interface DisabilityResult {
  grade: number;
  months: number;
  base: number;
  capped: 'high' | 'low' | null; // base held at 300 % or 60 % of the regional average
  amount: number;
  allowanceRate: number | null; // percent of the base paid monthly, grades 1–6 only
  allowance: number;
}

/** Months of wage of the one-off allowance, grades 1 to 10. */
export const disabilityMonthsByGrade: readonly number[] = [27, 25, 23, 21, 18, 16, 13, 11, 9, 7];
/** Monthly allowance in percent of the wage, grades 1 to 6; grades 7 to 10 have none. */
export const disabilityAllowanceRates: readonly number[] = [90, 85, 80, 75, 70, 60];

const HIGH_MULTIPLE = 3;
const LOW_MULTIPLE = 0.6;

export function computeDisability({ grade: givenGrade, monthlyWage, localAverageWage }: DisabilityInput): DisabilityResult {
  const grade = Number.isFinite(givenGrade) ? Math.trunc(givenGrade) : 0;
  if (grade < 1 || grade > disabilityMonthsByGrade.length || !isPositive(monthlyWage)) {
    return { grade, months: 0, base: 0, capped: null, amount: 0, allowanceRate: null, allowance: 0 };
  }
  let base = monthlyWage;
  let capped: DisabilityResult['capped'] = null;
  if (isPositive(localAverageWage)) {
    if (monthlyWage > HIGH_MULTIPLE * localAverageWage) {
      base = HIGH_MULTIPLE * localAverageWage;
      capped = 'high';
    } else if (monthlyWage < LOW_MULTIPLE * localAverageWage) {
      base = LOW_MULTIPLE * localAverageWage;
      capped = 'low';
    }
  }
  const months = disabilityMonthsByGrade[grade - 1];
  const allowanceRate = disabilityAllowanceRates[grade - 1] ?? null;
  return {
    grade,
    months,
    base: roundCents(base),
    capped,
    amount: roundCents(base * months),
    allowanceRate,
    allowance: allowanceRate === null ? 0 : roundCents((base * allowanceRate) / 100),
  };
}
