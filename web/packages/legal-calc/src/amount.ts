import { roundHalfUp, scaledRound } from './decimal';

const SEPARATORS = /[,，\s]/g;
const DECIMAL_NUMBER = /^([+-]?)(\d+\.?\d*|\.\d+)(?:[eE]([+-]?\d+))?$/;
const TEN_THOUSAND = '万';

/** Reads "500000", "50万", "1,000,000" or "12.5万" as yuan; anything else, or a negative amount, is null. */
export function parseAmount(text: string): number | null {
  let rest = text.replace(SEPARATORS, '');
  if (rest === '') return null;
  let shift = 0;
  if (rest.endsWith(TEN_THOUSAND)) {
    rest = rest.slice(0, -TEN_THOUSAND.length);
    shift = 4;
    if (rest === '') return 0;
  }
  const match = DECIMAL_NUMBER.exec(rest);
  if (!match) return null;
  const [, sign, mantissa, exponent = '0'] = match;
  // 万 moves the decimal exponent, so 1.23456万 is exactly 12345.6 and not a product of floats.
  const value = Number(`${sign}${mantissa}e${Number(exponent) + shift}`);
  if (!Number.isFinite(value) || value < 0) return null;
  return value === 0 ? 0 : value;
}

/** Money to the cent: the value times 100 rounded to the nearest whole number, halves upward, divided by 100. */
export function roundCents(value: number): number {
  return roundHalfUp(value, 2);
}

/** "1,234" or "1,234.50": no decimals or exactly two, thousands separated by ",". */
export function formatAmount(value: number): string {
  if (!Number.isFinite(value)) return String(value);
  const cents = scaledRound(value, 2);
  const negative = cents < 0n;
  const digits = (negative ? -cents : cents).toString().padStart(3, '0');
  const whole = digits.slice(0, -2).replace(/\B(?=(\d{3})+$)/g, ',');
  const fraction = digits.slice(-2);
  return `${negative ? '-' : ''}${whole}${fraction === '00' ? '' : `.${fraction}`}`;
}
