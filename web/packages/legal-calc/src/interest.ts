import { isPositive } from './decimal';

const DAYS_PER_YEAR = 365;
// 1.75 per ten thousand per day, kept as a whole number over a million so that round figures stay exact.
const DELAYED_PER_MILLION_PER_DAY = 175;

/** Simple interest in unrounded yuan; `days` counts the first day and not the last. */
export function simpleInterest(principal: number, annualRatePercent: number, days: number): number {
  if (!isPositive(principal) || !isPositive(annualRatePercent) || !isPositive(days)) return 0;
  return (principal * annualRatePercent * days) / (100 * DAYS_PER_YEAR);
}

/** The doubled part of the debt interest for the days of delayed performance, in unrounded yuan. */
export function delayedPerformanceInterest(amount: number, days: number): number {
  if (!isPositive(amount) || !isPositive(days)) return 0;
  return (amount * days * DELAYED_PER_MILLION_PER_DAY) / 1_000_000;
}
