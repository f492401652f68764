export { parseAmount, formatAmount, roundCents } from './amount';
export { parseDateInput } from './parseDateInput';
export { formatIsoDate, weekdayOf, addCalendarDays, addMonthsClamped, calendarDaysBetween } from './dates';
export { courtFeeBrackets, courtFee, preservationFee, executionFee } from './fees';
export type { CourtFeeBracket } from './fees';
export { simpleInterest, delayedPerformanceInterest } from './interest';
export {
  deadlineGroups,
  deadlineRules,
  findDeadlineRule,
  deadlineRulesOfGroup,
  computeDeadline,
  limitationPeriods,
  findLimitationPeriod,
} from './deadlines';
export type { DeadlineGroup, DeadlinePeriod, DeadlineRule, DeadlineResult, LimitationPeriod } from './deadlines';
export { labourCalculators, findLabourCalculator, PAY_DAYS_PER_MONTH, WORK_HOURS_PER_DAY } from './labour/calculators';
export type { LabourCalculatorKey, LabourCalculatorSpec } from './labour/calculators';
export { serviceTenure, severanceFactor } from './labour/tenure';
export type { Tenure } from './labour/tenure';
export { computeSeverance } from './labour/severance';
export type { SeveranceInput, SeveranceMode, SeveranceResult } from './labour/severance';
export { computeOvertime } from './labour/overtime';
export type { OvertimeInput, OvertimeResult } from './labour/overtime';
export { computeDoubleWage } from './labour/doubleWage';
export type { DoubleWageInput, DoubleWageResult } from './labour/doubleWage';
export { statutoryLeaveDays, computeAnnualLeave } from './labour/annualLeave';
export type { AnnualLeaveInput, AnnualLeaveResult } from './labour/annualLeave';
export { computeNonCompete } from './labour/nonCompete';
export type { NonCompeteInput, NonCompeteResult } from './labour/nonCompete';
export { computeDisability, disabilityMonthsByGrade, disabilityAllowanceRates } from './labour/disability';
export type { DisabilityInput, DisabilityResult } from './labour/disability';
