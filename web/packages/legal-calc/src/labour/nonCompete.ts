import { isPositive } from '../decimal';
import { roundCents } from '../amount';

export interface NonCompeteInput {
  monthlyWage: number;
  minimumWage?: number | null;
  months: number;
}

export interface NonCompeteResult {
  monthly: number;
  floored: boolean; // the minimum wage replaced 30 % of the wage
  months: number; // the months counted
  overLimit: boolean; // more than 24 months were asked
  total: number;
}

const MAX_MONTHS = 24;
const WAGE_SHARE = 0.3;

export function computeNonCompete({ monthlyWage, minimumWage, months: asked }: NonCompeteInput): NonCompeteResult {
  const months = Math.min(isPositive(asked) ? asked : 0, MAX_MONTHS);
  const overLimit = asked > MAX_MONTHS;
  if (!isPositive(monthlyWage)) return { monthly: 0, floored: false, months, overLimit, total: 0 };
  const thirty = WAGE_SHARE * monthlyWage;
  const floored = isPositive(minimumWage) && minimumWage > thirty;
  const monthly = roundCents(floored ? minimumWage : thirty);
  return { monthly, floored, months, overLimit, total: roundCents(monthly * months) };
}
