import type { BadgeVariant } from '../../../shared/controls/StatusBadge';

export interface StageInfo {
  label: string;
  badge: BadgeVariant;
  progress: number;
  description: string;
}

export const REVIEW_STAGES: Readonly<Record<string, StageInfo>> = {
  extracting: { label: '取文本中', badge: 'accent', progress: 1 / 3, description: '正在从合同里取出正文，稍等片刻' },
  drafting: { label: '起草中', badge: 'accent', progress: 2 / 3, description: '正在逐条比对并写红线意见，约需两分钟，可以先离开稍后回来看' },
  ready: { label: '已完成', badge: 'good', progress: 1, description: '红线稿已生成' },
  failed: { label: '失败', badge: 'bad', progress: 2 / 3, description: '本次审查没能完成' },
};

export const REVIEW_STANCES = [
  { key: 'claimant', label: '我方是甲方' },
  { key: 'respondent', label: '我方是乙方' },
  { key: 'neutral', label: '中立审阅' },
] as const;
