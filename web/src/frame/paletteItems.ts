import { SEARCH_TYPES, SEARCH_TYPE_LABELS, searchHint, searchTarget, type SearchGroups } from '../features/search/cloudSearch';
import type { CaseItem } from '../features/cases/caseListSnapshot';
import type { Target } from '../shared/targets';
import { RAIL_LABELS, RAIL_VIEWS, type RailView } from './navigation';

export type PaletteIcon = 'case' | 'action' | 'tool' | 'view' | (typeof SEARCH_TYPES)[number];

export interface PaletteItem {
  id: string;
  label: string;
  keywords?: string[];
  hint?: string;
  icon: PaletteIcon;
  run: () => void;
}

export interface PaletteGroup {
  label: string;
  items: PaletteItem[];
}

export interface PaletteActions {
  openCase: (item: CaseItem) => void;
  newCase: () => void;
  newDocument: () => void;
  newReview: () => void;
  navigate: (view: RailView) => void;
  openTool: (tool: string) => void;
  openTarget: (target: Target | null) => void;
}

// The palette names three views more fully than the narrow rail can.
const PALETTE_VIEW_LABELS: Record<RailView, string> = { ...RAIL_LABELS, import: '导入中心', recording: '录音建案', statutes: '法规检索' };

const TOOLS: [string, string][] = [
  ['fee', '诉讼费计算'],
  ['interest', '利息计算'],
  ['deadline', '期限与时效'],
  ['labor', '劳动争议计算'],
];

export function localGroups(cases: CaseItem[], actions: PaletteActions): PaletteGroup[] {
  return [
    {
      label: '案件',
      items: cases.map((item) => ({
        id: `case-${item.id}`,
        label: `${item.name} · ${item.roleLabel}`,
        keywords: [item.roleLabel],
        icon: 'case',
        run: () => actions.openCase(item),
      })),
    },
    {
      label: '快捷操作',
      items: [
        { id: 'action-new-case', label: '新建案件', keywords: ['create', 'case'], icon: 'action', run: actions.newCase },
        { id: 'action-new-doc', label: '起草文书', keywords: ['document', 'draft', '文书'], icon: 'action', run: actions.newDocument },
        { id: 'action-new-review', label: '审查合同', keywords: ['contract', 'review', '合同'], icon: 'action', run: actions.newReview },
        { id: 'action-import', label: '从文件夹导入案件', keywords: ['import'], icon: 'action', run: () => actions.navigate('import') },
        ...TOOLS.map(([key, label]): PaletteItem => ({
          id: `tool-${key}`,
          label,
          keywords: ['tool', '工具'],
          icon: 'tool',
          run: () => actions.openTool(key),
        })),
      ],
    },
    {
      label: '页面',
      items: RAIL_VIEWS.map((view, index) => ({
        id: `view-${view}`,
        label: `前往${PALETTE_VIEW_LABELS[view]}`,
        keywords: [view, `⌘${index + 1}`],
        icon: 'view',
        run: () => actions.navigate(view),
      })),
    },
  ];
}

/** Items whose label and keywords, together and in lower case, contain the query; empty groups go. */
export function filterGroups(groups: PaletteGroup[], query: string): PaletteGroup[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return groups;
  return groups
    .map((group) => ({
      ...group,
      items: group.items.filter((item) => `${item.label} ${(item.keywords ?? []).join(' ')}`.toLowerCase().includes(needle)),
    }))
    .filter((group) => group.items.length > 0);
}

export function cloudGroups(result: SearchGroups | null, openTarget: (target: Target | null) => void): PaletteGroup[] {
  if (!result) return [];
  return SEARCH_TYPES.flatMap((type) => {
    const hits = result[type] ?? [];
    if (hits.length === 0) return [];
    return [
      {
        label: `云端 · ${SEARCH_TYPE_LABELS[type]}`,
        items: hits.map((hit) => ({
          id: `search-${type}-${hit.id}`,
          label: hit.title || '（无标题）',
          hint: searchHint(hit.snippet) ?? (hit.matchedBy === 'semantic' ? '语义匹配' : undefined),
          icon: type,
          run: () => openTarget(searchTarget(type, hit)),
        })),
      },
    ];
  });
}

/** The highlight after a Down (+1) or Up (−1), wrapping at both ends; null when there is nothing. */
export function moveHighlight(items: PaletteItem[], current: string | null, step: 1 | -1): string | null {
  if (items.length === 0) return null;
  // An item no longer listed leaves the highlight on the first.
  const at = Math.max(0, items.findIndex((item) => item.id === current));
  return items[(at + step + items.length) % items.length].id;
}

/** The item last moved to while it is still listed, else the first. */
export function highlighted(items: PaletteItem[], current: string | null): PaletteItem | null {
  return items.find((item) => item.id === current) ?? items[0] ?? null;
}
