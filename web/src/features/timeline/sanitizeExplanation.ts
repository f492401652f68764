// The AI note on a deadline may still carry the service's field names and status codes. Known ones become
// Chinese; a text that keeps any Latin word after that is not shown at all.

const KEY_VALUE_IN_BRACKETS = /[(（]\s*[A-Za-z_]+\s*=\s*[A-Za-z0-9_-]+\s*[)）]/g;
const STATUS_WORDS: readonly [RegExp, string][] = [
  [/\bpending\b/g, '待办理'],
  [/\bdone\b/g, '已办理'],
  [/\bdismissed\b/g, '已忽略'],
  [/\bcancelled\b/g, '已取消'],
  [/\bsuspended\b/g, '已暂停'],
  [/\bactive\b/g, '进行中'],
];
const CLOSE_TO_SPACE = '\\u4e00-\\u9fff，。；：、（）';
const SPACE_AFTER = new RegExp(`(?<=[${CLOSE_TO_SPACE}])\\s+`, 'g');
const SPACE_BEFORE = new RegExp(`\\s+(?=[${CLOSE_TO_SPACE}])`, 'g');

/** The cleaned note, or null when it still holds two Latin letters (or underscores) in a row. */
export function sanitizeExplanation(text: string): string | null {
  let out = text.replace(KEY_VALUE_IN_BRACKETS, '');
  for (const [word, label] of STATUS_WORDS) out = out.replace(word, label);
  out = out
    .replace(/\btrace\s*(?:为|是|=)\s*(?:null\b|空)/g, '没有规则推导记录')
    .replace(/\bdueAt\s*(?:为|是|=)\s*(?:null\b|空)/g, '没有设定期限')
    .replace(/\b(?:null|undefined)\b/g, '空')
    .replace(SPACE_AFTER, '')
    .replace(SPACE_BEFORE, '')
    .replace(/\s{2,}/g, ' ')
    .replace(/\s+(?=[，。；：、）])/g, '')
    .replace(/，{2,}/g, '，')
    .trim();
  return /[A-Za-z_]{2}/.test(out) ? null : out;
}
