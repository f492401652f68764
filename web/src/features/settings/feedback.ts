import type { BadgeVariant } from '../../shared/controls/StatusBadge';

export type FeedbackCategory = 'bug' | 'suggestion' | 'content' | 'other';

export const FEEDBACK_CATEGORIES: readonly { value: FeedbackCategory; label: string }[] = [
  { value: 'bug', label: '问题反馈' },
  { value: 'suggestion', label: '功能建议' },
  { value: 'content', label: '内容纠错' },
  { value: 'other', label: '其他' },
];

export const DEFAULT_CATEGORY: FeedbackCategory = 'suggestion';
export const MAX_FEEDBACK = 2000;
export const FEEDBACK_BLANK = '请写下你遇到的问题或建议';

const STATUSES: Readonly<Record<string, { label: string; variant: BadgeVariant }>> = {
  new: { label: '已提交', variant: 'default' },
  triaged: { label: '处理中', variant: 'accent' },
  closed: { label: '已关闭', variant: 'good' },
};

export function categoryLabel(category: unknown): string {
  return FEEDBACK_CATEGORIES.find((c) => c.value === category)?.label ?? String(category ?? '');
}

export function feedbackStatus(status: unknown): { label: string; variant: BadgeVariant } {
  return STATUSES[String(status)] ?? { label: String(status ?? ''), variant: 'default' };
}

/** The dialog's opening line, with the page it was opened from. */
export function feedbackIntro(pageRef: string | null | undefined): string {
  return `问题、建议或内容纠错都可以写在这里${pageRef ? `；会附上当前页面「${pageRef}」便于定位` : ''}。`;
}
