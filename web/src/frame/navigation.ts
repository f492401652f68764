import type { CaseItem } from '../features/cases/caseListSnapshot';
import { createStore, type Store } from '../shared/store';

/** The views of the rail, in shortcut order (Ctrl+1 … Ctrl+9). */
export const RAIL_VIEWS = ['workbench', 'chat', 'cases', 'workspaces', 'schedule', 'tools', 'import', 'recording', 'statutes'] as const;
export type RailView = (typeof RAIL_VIEWS)[number];

export const RAIL_LABELS: Record<RailView, string> = {
  workbench: '工作台',
  chat: 'AI 问答',
  cases: '案件',
  workspaces: '工作区',
  schedule: '日程',
  tools: '工具',
  import: '导入',
  recording: '录音',
  statutes: '法规',
};

/** Views that show the side pane beside the page. */
export const PANE_VIEWS: ReadonlySet<RailView> = new Set<RailView>(['chat', 'workspaces', 'schedule', 'tools']);

/** The tabs of an open case, in the order of its tab strip. */
export const CASE_TABS = ['overview', 'files', 'tasks', 'parties', 'timeline', 'intake', 'docs', 'records', 'execution'] as const;
export type CaseTab = (typeof CASE_TABS)[number];

/** What the page column shows: one of the rail's views, or an open case on one of its tabs. */
export type View = { [K in RailView]: { name: K } }[RailView] | { name: 'case'; caseId: string; tab?: CaseTab };
export type ViewName = View['name'];

export interface OpenCase {
  item: CaseItem;
  tab?: CaseTab;
  draftId?: string;
}

/** The active view, and the case that overlays it while open. */
export interface NavigationState {
  view: RailView;
  openCase: OpenCase | null;
}

export const INITIAL_NAVIGATION: NavigationState = { view: 'workbench', openCase: null };

export function shownView({ view, openCase }: NavigationState): View {
  return openCase ? { name: 'case', caseId: openCase.item.id, tab: openCase.tab } : { name: view };
}

/** The rail's current view: an open case belongs to 案件, whichever view it was opened from. */
export function railViewOf({ view, openCase }: NavigationState): RailView {
  return openCase ? 'cases' : view;
}

export type Navigation = Store<NavigationState>;

export function createNavigation(): Navigation {
  return createStore<NavigationState>(INITIAL_NAVIGATION);
}
