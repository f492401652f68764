import { trimChars } from './textPieces';

const END_CHARS = '，,。.、；;：:在于的了到';

/** Blanks collapsed, punctuation and particles such as 在 的 了 stripped from both ends, comma runs made one "，". */
export function cleanEntryText(text: string): string {
  const collapsed = text.replace(/\s+/g, ' ');
  return trimChars(collapsed, END_CHARS).replace(/[,，]{2,}/g, '，').trim();
}

/** The text with a found phrase cut out at its place and the rest cleaned; only trimmed when nothing was found. */
export function withoutPhrase(text: string, phrase: { index: number; text: string } | null): string {
  if (!phrase) return text.trim();
  return cleanEntryText(text.slice(0, phrase.index) + text.slice(phrase.index + phrase.text.length));
}
