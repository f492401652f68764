import { cleanEntryText } from './entryText';
import { trimChars } from './textPieces';

export interface LabelledField {
  key: string;
  labels: readonly string[];
}

export interface LabelledEntry {
  /** Field key → value text. */
  values: Record<string, string>;
  /** The text before the first label. */
  rest: string;
}

const LEADING_CONNECTORS =
  /^(?:写作|写成|写上|改成|改为|换成|填写|填上|填|写|是|为|叫|设为|设置为|：|:|，|,|、|\s)+/;
const TRAILING_PUNCTUATION = '，,。；;、';

interface LabelAt {
  key: string;
  start: number;
  end: number;
}

/** Every label occurrence, left to right; a longer label keeps the characters it covers from shorter ones. */
function findLabels(text: string, fields: readonly LabelledField[]): LabelAt[] {
  const labels = fields
    .flatMap((field) => field.labels.filter((label) => label !== '').map((label) => ({ key: field.key, label })))
    .sort((a, b) => b.label.length - a.label.length);
  const taken = new Uint8Array(text.length);
  const found: LabelAt[] = [];
  for (const { key, label } of labels) {
    for (let at = text.indexOf(label); at >= 0; at = text.indexOf(label, at + 1)) {
      const end = at + label.length;
      if (taken.subarray(at, end).some((t) => t === 1)) continue;
      taken.fill(1, at, end);
      found.push({ key, start: at, end });
    }
  }
  return found.sort((a, b) => a.start - b.start);
}

/** Splits 姓名张三，电话13800000000 into labelled values; the fields are the caller's label table. */
export function parseLabelledEntry(text: string, fields: readonly LabelledField[]): LabelledEntry {
  const found = findLabels(text, fields);
  if (found.length === 0) return { values: {}, rest: text.trim() };
  const values: Record<string, string> = {};
  found.forEach((label, i) => {
    const valueEnd = i + 1 < found.length ? found[i + 1].start : text.length;
    const raw = trimChars(text.slice(label.end, valueEnd).replace(LEADING_CONNECTORS, ''), TRAILING_PUNCTUATION, 'end');
    const value = cleanEntryText(raw);
    if (value !== '') values[label.key] = value;
  });
  return { values, rest: cleanEntryText(trimChars(text.slice(0, found[0].start), TRAILING_PUNCTUATION, 'end')) };
}
