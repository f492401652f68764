const CHINESE = /[\u4e00-\u9fff]/;

// First match wins.
const REASONS: ReadonlyArray<[RegExp, string]> = [
  [/timeout|timed out/i, '解析超时'],
  [/rate.?limit|too many/i, '请求过于频繁，稍后再试'],
  [/unsupported|not supported|format|mime/i, '文件格式不支持解析'],
  [/ocr/i, '文字识别失败'],
  [/empty|no text|blank/i, '没有识别出文字'],
  [/too large|size|limit/i, '文件过大'],
  [/password|encrypted/i, '文件已加密'],
  [/corrupt|invalid|parse/i, '文件损坏或无法读取'],
];

export const ANALYSIS_FAILED = '解析失败';

/** Why an analysis failed, in words a lawyer reads; a Chinese error is already such words. */
export function failureReason(error: string | null): string {
  if (!error) return ANALYSIS_FAILED;
  if (CHINESE.test(error)) return error;
  return REASONS.find(([pattern]) => pattern.test(error))?.[1] ?? ANALYSIS_FAILED;
}
