import { isPositive } from '../decimal';
import { roundCents } from '../amount';
import { severanceFactor, serviceTenure, type Tenure } from './tenure';

export type SeveranceMode = 'N' | 'N+1' | '2N';

export interface SeveranceInput {
  start: Date;
  end: Date;
  monthlyWage: number;
  localAverageWage?: number | null;
  mode?: SeveranceMode;
}

export interface SeveranceResult {
  tenure: Tenure;
  factor: number; // months of wage
  base: number; // monthly wage used
  capped: boolean; // the wage was capped at three times the local average
  yearsCapped: boolean; // the factor was capped at twelve
  severance: number;
  notice: number; // the extra month's wage of mode N+1
  total: number;
}

const AVERAGE_MULTIPLE = 3;
const MAX_CAPPED_YEARS = 12;

export function computeSeverance({ start, end, monthlyWage, localAverageWage, mode = 'N' }: SeveranceInput): SeveranceResult {
  const tenure = serviceTenure(start, end);
  if (!isPositive(monthlyWage) || tenure.totalMonths + tenure.days === 0) {
    return { tenure, factor: 0, base: 0, capped: false, yearsCapped: false, severance: 0, notice: 0, total: 0 };
  }
  const capped = isPositive(localAverageWage) && monthlyWage > AVERAGE_MULTIPLE * localAverageWage;
  const base = capped ? AVERAGE_MULTIPLE * localAverageWage : monthlyWage;
  let factor = severanceFactor(tenure);
  const yearsCapped = capped && factor > MAX_CAPPED_YEARS;
  if (yearsCapped) factor = MAX_CAPPED_YEARS;
  const severance = roundCents(base * factor);
  // The notice month is the uncapped wage.
  const notice = mode === 'N+1' ? roundCents(monthlyWage) : 0;
  const total = mode === '2N' ? roundCents(2 * severance) : roundCents(severance + notice);
  return { tenure, factor, base, capped, yearsCapped, severance, notice, total };
}
