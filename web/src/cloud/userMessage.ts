import { ApiError } from '@vemo/norvane-api';

export const NETWORK_FAILURE_TEXT = '网络连接失败，请检查网络后重试';

export const FIELD_LABELS: Readonly<Record<string, string>> = {
  occurredAt: '日期',
  dueAt: '期限',
  amount: '金额',
  minutes: '时长',
  description: '说明',
  title: '标题',
  note: '备注',
  name: '名称',
  phone: '手机号',
  email: '邮箱',
  text: '内容',
  content: '内容',
};

const PROBLEM_WORDS: ReadonlyArray<[RegExp, string]> = [
  [/datetime|date|iso/i, '日期格式不对'],
  [/required|Required/, '必填'],
  [/too_small|at least|greater than|>=|min/i, '太小'],
  [/too_big|at most|less than|<=|max/i, '太大'],
  [/invalid|Invalid/, '格式不对'],
];

const NETWORK_PATTERN =
  /failed to fetch|networkerror|network request failed|load failed|fetch failed|econnrefused|enotfound|etimedout|econnreset|net::err/i;
const CJK = /[\u4e00-\u9fff]/;

export function problemWord(message: unknown): string {
  if (typeof message === 'string') {
    for (const [pattern, word] of PROBLEM_WORDS) if (pattern.test(message)) return word;
  }
  return '不符合要求';
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function validationItems(error: ApiError): string[] {
  if (error.code !== 'VALIDATION_FAILED' || !isPlainObject(error.details)) return [];
  const list = error.details.details;
  if (!Array.isArray(list)) return [];
  const items: string[] = [];
  for (const item of list) {
    if (!isPlainObject(item)) continue;
    const key = typeof item.field === 'string' ? item.field.split('.').pop() ?? '' : '';
    const label = Object.hasOwn(FIELD_LABELS, key) ? FIELD_LABELS[key] : '有字段';
    items.push(`${label}${problemWord(item.message)}`);
  }
  return items;
}

// The Chinese text to show for any failure, with the caller's fallback when
// nothing better is known.
export function userMessage(error: unknown, fallback: string): string {
  if (error instanceof ApiError) {
    const items = validationItems(error);
    return items.length > 0 ? `${error.message}：${items.join('，')}` : error.message;
  }
  // Bridge failures arrive as plain strings and already speak to the user.
  if (typeof error === 'string' && error.trim() !== '') {
    return NETWORK_PATTERN.test(error) ? NETWORK_FAILURE_TEXT : error;
  }
  const message = isPlainObject(error) || error instanceof Error ? (error as { message?: unknown }).message : undefined;
  if (typeof message === 'string' && message !== '') {
    if (NETWORK_PATTERN.test(message)) return NETWORK_FAILURE_TEXT;
    if (CJK.test(message)) return message;
  }
  return fallback;
}
