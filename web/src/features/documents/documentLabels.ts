import type { BadgeVariant } from '../../shared/controls/StatusBadge';

// The vocabulary of documents: statuses and their moves, render modes, stances, forms, domains, drafting stages
// and failures, version authors.

export const STATUS_LABELS: Readonly<Record<string, string>> = { draft: '草稿', reviewing: '审核中', approved: '已定稿', issued: '已出具' };
export const STATUS_BADGES: Readonly<Record<string, BadgeVariant>> = { draft: 'default', reviewing: 'warn', approved: 'good', issued: 'accent' };

/** The status moves a document offers, in the order they are offered. */
export const STATUS_MOVES: Readonly<Record<string, readonly string[]>> = {
  draft: ['reviewing'],
  reviewing: ['approved', 'draft'],
  approved: ['issued', 'reviewing'],
  issued: ['approved'],
};

export const statusMoves = (status: string): readonly string[] => STATUS_MOVES[status] ?? [];
export const statusLabel = (status: string): string => STATUS_LABELS[status] ?? status;
export const moveLabel = (target: string): string => (target === 'draft' ? '退回草稿' : `标记为${statusLabel(target)}`);
/** Only drafts and documents under review can be drafted again. */
export const canRedraft = (status: string): boolean => status === 'draft' || status === 'reviewing';

export const RENDER_MODE_LABELS: Readonly<Record<string, string>> = { elements: '要素式', narrative: '叙述式' };
export const otherRenderMode = (mode: string): 'elements' | 'narrative' => (mode === 'elements' ? 'narrative' : 'elements');

export const STANCES = ['claimant', 'respondent', 'applicant', 'third-party', 'neutral'] as const;
export const DOMAIN_LABELS: Readonly<Record<string, string>> = {
  civil: '民事',
  'civil-commercial': '民商事',
  contract: '合同',
  'ip-civil': '知识产权',
  'ip-administrative': '知产行政',
  enforcement: '执行',
  procedural: '程序',
  criminal: '刑事',
  'criminal-private-prosecution': '刑事自诉',
  administrative: '行政',
  'state-compensation': '国家赔偿',
  arbitration: '仲裁',
  maritime: '海事',
  environment: '环境',
  'non-litigation': '非诉',
  'self-service': '自助',
};
export const domainLabel = (domain: string): string => DOMAIN_LABELS[domain] ?? domain;

const CRIMINAL_DOMAINS = ['criminal', 'criminal-private-prosecution'];
const CIVIL_DOMAINS = ['civil', 'civil-commercial', 'contract', 'ip-civil', 'enforcement', 'procedural'];
export const relatedDomains = (caseType: string | null | undefined): readonly string[] =>
  caseType === 'criminal' ? CRIMINAL_DOMAINS : CIVIL_DOMAINS;

/** The stance a new document starts from: a defending role answers, every other one claims. */
export const defaultStance = (role: string | null | undefined): string => (role === 'defendant' ? 'respondent' : 'claimant');

const STAGE_LABELS: Readonly<Record<string, string>> = {
  triage: '分诊中',
  retrieval: '检索中',
  reason: '推理中',
  answer: '作答中',
  repair: '修正中',
  context: '整理案情',
  plan: '规划分节',
  outline: '规划分节',
  draft: '撰写中',
  drafting: '撰写中',
  generate: '撰写中',
  validate: '校验中',
  validation: '校验中',
  render: '排版中',
  finalize: '收尾中',
};
export const stageLabel = (stage: string | null | undefined): string | null => (stage ? (STAGE_LABELS[stage] ?? null) : null);

const ERROR_LABELS: Readonly<Record<string, string>> = {
  AI_RUN_FAILED: 'AI 起草失败',
  RUN_FAILED: 'AI 起草失败',
  LLM_TIMEOUT: '起草超时',
  TIMEOUT: '起草超时',
  RATE_LIMITED: '请求过于频繁，稍后再试',
  TEMPLATE_INVALID: '模板不可用',
  TEMPLATE_RENDER_FAILED: '模板渲染失败',
  OUTPUT_INVALID: '生成结果不合规',
  CONTEXT_MISSING: '案件材料不足',
  RUN_CANCELLED: '起草已停止',
  CANCELLED: '起草已停止',
};
export const draftingErrorLabel = (code: string | null | undefined): string => (code ? (ERROR_LABELS[code] ?? null) : null) ?? '起草失败，可重试';

const AUTHOR_LABELS: Readonly<Record<string, string>> = { user: '手动编辑', ai: 'AI 起草', system: '模板骨架' };
export const authorLabel = (kind: string): string => AUTHOR_LABELS[kind] ?? '其他';

export const DIFF_STATUS: Readonly<Record<string, { label: string; badge: BadgeVariant }>> = {
  added: { label: '新增', badge: 'good' },
  removed: { label: '删除', badge: 'bad' },
  changed: { label: '修改', badge: 'warn' },
  same: { label: '未变', badge: 'ghost' },
};

export const versionLabel = (n: number): string => `第 ${n} 版`;
