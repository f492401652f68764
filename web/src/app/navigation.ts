import { createStore, type Store } from '../shared/store';

/** The views of the rail, in shortcut order (Ctrl+1 … Ctrl+9). */
export const RAIL_VIEWS = ['workbench', 'chat', 'cases', 'workspaces', 'schedule', 'tools', 'import', 'recording', 'statutes'] as const;
export type RailView = (typeof RAIL_VIEWS)[number];

/** The tabs of an open case, in the order of its tab strip. */
export const CASE_TABS = ['overview', 'files', 'tasks', 'parties', 'timeline', 'intake', 'docs', 'records', 'execution'] as const;
export type CaseTab = (typeof CASE_TABS)[number];

/** What the signed-in window shows: one of the rail's views, or an open case on one of its tabs. */
export type View = { [K in RailView]: { name: K } }[RailView] | { name: 'case'; caseId: string; tab?: CaseTab };
export type ViewName = View['name'];

export const DEFAULT_VIEW: View = { name: 'workbench' };

export interface Navigation {
  readonly view: Store<View>;
  go(view: View): void;
}

export function createNavigation(): Navigation {
  const view = createStore<View>(DEFAULT_VIEW);
  return { view, go: (next) => view.set(next) };
}
