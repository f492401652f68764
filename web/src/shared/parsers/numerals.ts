import { NUMERAL_CHARS } from './textPieces';

const DIGITS: Record<string, number> = {
  零: 0, 〇: 0, 一: 1, 二: 2, 两: 2, 三: 3, 四: 4, 五: 5, 六: 6, 七: 7, 八: 8, 九: 9,
};
const UNITS: Record<string, number> = { 十: 10, 百: 100, 千: 1_000 };
const BIG_UNITS: Record<string, number> = { 万: 10_000, 亿: 100_000_000 };

/** Reads 三百五 as 350 and 二〇二六 as 2026; characters that are no numerals are passed over. */
export function parseChineseNumeral(text: string): number {
  const chars = [...text].filter((ch) => ch in DIGITS || ch in UNITS || ch in BIG_UNITS);
  if (chars.length >= 2 && chars.every((ch) => ch in DIGITS)) {
    return chars.reduce((value, ch) => value * 10 + DIGITS[ch], 0);
  }
  let total = 0;
  let section = 0;
  let digit: number | null = null;
  let lastUnit = 0;
  let zeroAfterUnit = false;
  for (const ch of chars) {
    if (ch in DIGITS) {
      digit = DIGITS[ch];
      if (digit === 0) zeroAfterUnit = true;
    } else if (ch in UNITS) {
      section += (digit ?? 1) * UNITS[ch];
      digit = null;
      zeroAfterUnit = false;
      lastUnit = UNITS[ch];
    } else {
      total += (section + (digit ?? 0)) * BIG_UNITS[ch];
      section = 0;
      digit = null;
      zeroAfterUnit = false;
      lastUnit = BIG_UNITS[ch];
    }
  }
  // 三百五 means 350: a last digit after 百 or a larger unit counts one place lower, unless 零 stood between.
  if (digit !== null && lastUnit >= 100 && !zeroAfterUnit) return total + section + (digit * lastUnit) / 10;
  return total + section + (digit ?? 0);
}

const DECIMAL = /^(\d+(?:\.\d+)?)(万|亿)?$/;
const NUMERALS_ONLY = new RegExp(`^[${NUMERAL_CHARS}]+$`);

/** 一个半 = 1.5, 3个半 = 3.5, 1.5万 = 15,000; null for anything that is no quantity. */
export function parseQuantity(text: string): number | null {
  let rest = text.replace(/[,，\s个]/g, '');
  if (rest === '') return null;
  let half = 0;
  if (rest.endsWith('半')) {
    half = 0.5;
    rest = rest.slice(0, -1);
    if (rest === '') return half;
  }
  const decimal = DECIMAL.exec(rest);
  if (decimal) {
    // Shift the decimal point in the text, so 1.1万 is exactly 11000.
    const exponent = decimal[2] === '万' ? 4 : decimal[2] === '亿' ? 8 : 0;
    return Number(`${decimal[1]}e${exponent}`) + half;
  }
  if (NUMERALS_ONLY.test(rest)) return parseChineseNumeral(rest) + half;
  return null;
}
