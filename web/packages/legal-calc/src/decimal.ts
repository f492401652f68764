// Binary floats cannot hold 1.005 or 20 × 0.025 exactly, so rounding reads a number as the
// 15-significant-digit decimal it stands for and rounds that decimal. Halves go upward.

interface Decimal {
  digits: bigint; // value = digits × 10^exponent
  exponent: number;
}

function toDecimal(value: number): Decimal {
  const [mantissa, exp = '0'] = value.toPrecision(15).split('e');
  const [whole, fraction = ''] = mantissa.split('.');
  return { digits: BigInt(whole + fraction), exponent: Number(exp) - fraction.length };
}

/** `value` × 10^`places` rounded to a whole number (halves upward); `value` must be finite. */
export function scaledRound(value: number, places: number): bigint {
  const { digits, exponent } = toDecimal(value);
  const shift = exponent + places;
  if (shift >= 0) return digits * 10n ** BigInt(shift);
  const unit = 10n ** BigInt(-shift);
  const magnitude = digits < 0n ? -digits : digits;
  const quotient = magnitude / unit;
  const twiceRest = 2n * (magnitude % unit);
  // Upward on the number line: a positive half rounds away from zero, a negative one towards it.
  const up = digits < 0n ? twiceRest > unit : twiceRest >= unit;
  const rounded = up ? quotient + 1n : quotient;
  return digits < 0n ? -rounded : rounded;
}

/** `value` rounded to `places` decimals, halves upward; a value that is not finite stays as it is. */
export function roundHalfUp(value: number, places: number): number {
  if (!Number.isFinite(value)) return value;
  const rounded = Number(scaledRound(value, places)) / 10 ** places;
  return rounded === 0 ? 0 : rounded;
}

/** A finite number above zero: the only kind of amount, rate or count the computations use. */
export function isPositive(value: number | null | undefined): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}
