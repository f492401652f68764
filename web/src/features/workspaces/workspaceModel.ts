import type { ApiRecord } from '@vemo/norvane-api';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';

export type WorkspaceKind = 'consultation' | 'diligence' | 'contract-review' | 'general';
export type WorkspaceStatus = 'active' | 'attached' | 'archived';
export type WorkspaceTab =
  | 'consultation'
  | 'contract-review'
  | 'diligence'
  | 'docs'
  | 'parties'
  | 'materials'
  | 'notes'
  | 'records'
  | 'tasks';

/** A workspace as the pages show it; unknown keys of the record are left out. */
export interface Workspace {
  id: string;
  title: string;
  kind: string;
  status: string;
  updatedAt: string;
  version: number;
  attachedMatterId: string | null;
}

export const KIND_ORDER: readonly WorkspaceKind[] = ['consultation', 'diligence', 'contract-review', 'general'];

export const KIND_LABELS: Readonly<Record<WorkspaceKind, string>> = {
  consultation: '接谈',
  diligence: '尽调',
  'contract-review': '合同审查',
  general: '通用',
};

export const KIND_DESCRIPTIONS: Readonly<Record<WorkspaceKind, string>> = {
  consultation: '按轮次记录来访人陈述，服务端即时给出必问事实与风险提示，结束后生成接谈纪要',
  diligence: '按尽调清单逐项核对材料，自动匹配已上传材料，可生成访谈提纲与补充材料清单',
  'contract-review': '上传或粘贴合同，服务端按所选立场与口径出红线稿，可换口径重审',
  general: '只攒当事人、材料、便签与任务，之后再归入案件',
};

/** The kinds the new-workspace dialog offers; contract reviews have a dialog of their own. */
export const CREATABLE_KINDS: readonly WorkspaceKind[] = ['consultation', 'diligence', 'general'];

export const STATUS_BADGES: Readonly<Record<WorkspaceStatus, { label: string; variant: BadgeVariant }>> = {
  active: { label: '进行中', variant: 'accent' },
  attached: { label: '已归入案件', variant: 'good' },
  archived: { label: '已归档', variant: 'ghost' },
};

export const TAB_LABELS: Readonly<Record<WorkspaceTab, string>> = {
  consultation: '接谈',
  'contract-review': '审查',
  diligence: '尽调',
  docs: '文书',
  parties: '当事人',
  materials: '材料',
  notes: '便签',
  records: '记录',
  tasks: '任务',
};

const TABS_BY_KIND: Readonly<Record<string, readonly WorkspaceTab[]>> = {
  consultation: ['consultation', 'docs', 'parties', 'materials', 'notes', 'records', 'tasks'],
  'contract-review': ['contract-review', 'docs', 'materials', 'notes', 'records', 'tasks'],
  diligence: ['diligence', 'docs', 'materials', 'parties', 'notes', 'records', 'tasks'],
};
const GENERAL_TABS: readonly WorkspaceTab[] = ['docs', 'parties', 'materials', 'notes', 'records', 'tasks'];

export function tabsOf(kind: string): readonly WorkspaceTab[] {
  return TABS_BY_KIND[kind] ?? GENERAL_TABS;
}

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind as WorkspaceKind] ?? KIND_LABELS.general;
}

export function statusBadge(status: string): { label: string; variant: BadgeVariant } {
  return STATUS_BADGES[status as WorkspaceStatus] ?? { label: status, variant: 'ghost' };
}

/** Only an active workspace takes writes; the service refuses the others as well. */
export function isReadOnly(workspace: Pick<Workspace, 'status'>): boolean {
  return workspace.status !== 'active';
}

export const READ_ONLY_NOTICES: Readonly<Record<string, string>> = {
  attached: '已归入案件，内容只读；后续在案件里继续。',
  archived: '已归档，内容只读。',
};

export function workspaceOf(record: ApiRecord): Workspace {
  const text = (key: string) => (typeof record[key] === 'string' ? (record[key] as string) : '');
  return {
    id: text('id'),
    title: text('title'),
    kind: text('kind') || 'general',
    status: text('status') || 'active',
    updatedAt: text('updatedAt'),
    version: typeof record.version === 'number' ? record.version : 0,
    attachedMatterId: text('attachedMatterId') || null,
  };
}

/** Newest update first; ISO times compare as text. */
export function byNewestUpdate(list: readonly Workspace[]): Workspace[] {
  return [...list].sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0));
}

export type ListFilter = 'active' | 'all';

export function filtered(list: readonly Workspace[], filter: ListFilter): Workspace[] {
  return filter === 'all' ? [...list] : list.filter((workspace) => workspace.status === 'active');
}

/** One group per kind in the kinds' order, kinds without workspaces left out; unknown kinds count as general. */
export function groupsByKind(list: readonly Workspace[]): Array<{ kind: WorkspaceKind; workspaces: Workspace[] }> {
  const known = (kind: string): WorkspaceKind => (KIND_ORDER.includes(kind as WorkspaceKind) ? (kind as WorkspaceKind) : 'general');
  return KIND_ORDER.map((kind) => ({ kind, workspaces: list.filter((workspace) => known(workspace.kind) === kind) })).filter(
    (group) => group.workspaces.length > 0,
  );
}
