// The words the recording pages show for the cloud's codes.

export const SEGMENT_STATUS_LABELS: Readonly<Record<string, string>> = {
  transcribing: '转写中',
  extracting: '整理中',
  ready: '已就绪',
  failed: '失败',
};

export const SIDE_OPTIONS = [
  { value: 'ours', label: '我方' },
  { value: 'opposing', label: '对方' },
  { value: 'third', label: '第三人' },
] as const;

export const ENTITY_OPTIONS = [
  { value: 'natural', label: '自然人' },
  { value: 'organization', label: '单位' },
] as const;

const SPEAKER_ROLE_LABELS: Readonly<Record<string, string>> = { lawyer: '律师', client: '客户', other: '其他' };

/** The party detail keys the review shows as fields of their own, in this order. */
export const DETAIL_FIELDS = [
  { key: 'idNumber', label: '证件号' },
  { key: 'phone', label: '电话' },
  { key: 'address', label: '地址' },
  { key: 'legalRepresentative', label: '法定代表人' },
  { key: 'unifiedSocialCreditCode', label: '统一社会信用代码' },
  { key: 'gender', label: '性别' },
  { key: 'birthDate', label: '出生日期' },
  { key: 'email', label: '邮箱' },
] as const;

/** What went wrong, in the lawyer's words, for a failure code of the processing. */
export function failureText(code: string | null | undefined): string {
  if (!code) return '处理失败';
  if (code === 'OCR_INPUT_REJECTED') return '转写服务拒收：这段可能没有声音';
  if (code.startsWith('OCR_')) return '转写失败';
  if (code.startsWith('AI_') || code === 'INTAKE_WORKER_FAILED') return '整理失败';
  return '处理失败';
}

/** A speaker by the role the transcript gives it, else by its number. */
export function speakerLabel(roles: Readonly<Record<string, string>>, speaker: number): string {
  return SPEAKER_ROLE_LABELS[roles[String(speaker)] ?? ''] ?? `说话人 ${speaker}`;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** Whole seconds as h:mm:ss from one hour on, else mm:ss. */
export function formatDuration(totalSeconds: number): string {
  const whole = Math.max(0, Math.floor(totalSeconds));
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const seconds = whole % 60;
  return hours > 0 ? `${hours}:${pad2(minutes)}:${pad2(seconds)}` : `${pad2(minutes)}:${pad2(seconds)}`;
}
