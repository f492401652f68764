import { isPositive, roundHalfUp } from './decimal';

/** A bracket of the property-case acceptance fee: the part of the amount up to `upTo` yuan pays `rate` percent. */
export interface CourtFeeBracket {
  upTo: number | null; // null: no upper bound
  rate: number; // percent
}

// The first 10,000 yuan are covered by the flat fee.
const FLAT_FEE_COVERS = 10_000;
const FLAT_FEE = 50;

export const courtFeeBrackets: readonly CourtFeeBracket[] = [
  { upTo: 100_000, rate: 2.5 },
  { upTo: 200_000, rate: 2 },
  { upTo: 500_000, rate: 1.5 },
  { upTo: 1_000_000, rate: 1 },
  { upTo: 2_000_000, rate: 0.9 },
  { upTo: 5_000_000, rate: 0.8 },
  { upTo: 10_000_000, rate: 0.7 },
  { upTo: 20_000_000, rate: 0.6 },
  { upTo: null, rate: 0.5 },
];

function wholeYuan(value: number): number {
  return roundHalfUp(value, 0);
}

/** Acceptance fee of a property case, in whole yuan, before any halving. */
export function courtFee(amount: number): number {
  if (!isPositive(amount)) return 0;
  if (amount <= FLAT_FEE_COVERS) return FLAT_FEE;
  let fee = FLAT_FEE;
  let lower = FLAT_FEE_COVERS;
  for (const { upTo, rate } of courtFeeBrackets) {
    const top = upTo === null ? amount : Math.min(amount, upTo);
    fee += ((top - lower) * rate) / 100;
    if (upTo === null || amount <= upTo) break;
    lower = upTo;
  }
  return wholeYuan(fee);
}

/** Preservation fee in whole yuan: 30 for the first 1,000, then 1 % up to 100,000, 0.5 % above, at most 5,000. */
export function preservationFee(amount: number): number {
  if (!isPositive(amount)) return 0;
  if (amount <= 1_000) return 30;
  if (amount <= 100_000) return wholeYuan(amount / 100 + 20);
  return Math.min(5_000, wholeYuan((amount * 0.5) / 100 + 520));
}

/** Execution fee in whole yuan; it has no cap. */
export function executionFee(amount: number): number {
  if (!isPositive(amount)) return 0;
  if (amount <= 10_000) return 50;
  if (amount <= 500_000) return wholeYuan((amount * 1.5) / 100 - 100);
  if (amount <= 5_000_000) return wholeYuan(amount / 100 + 2_400);
  if (amount <= 10_000_000) return wholeYuan((amount * 0.5) / 100 + 27_400);
  return wholeYuan((amount * 0.1) / 100 + 67_400);
}
