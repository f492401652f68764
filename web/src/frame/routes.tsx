import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { ViewName } from './navigation';
import type { PageProps } from './pageProps';

// Each page is a chunk of its own, loaded when its view is first shown; the first paint needs none of them.
// Until a view's own page exists it shows the placeholder with the view's title.
type Page = LazyExoticComponent<ComponentType<PageProps>>;

const placeholder: Page = lazy(() => import('../pages/placeholder/PlaceholderPage').then((m) => ({ default: m.PlaceholderPage })));

const routes: Partial<Record<ViewName, Page>> = {
  cases: lazy(() => import('../pages/cases/CaseListPage').then((m) => ({ default: m.CaseListPage }))),
  import: lazy(() => import('../pages/import/ImportPage').then((m) => ({ default: m.ImportPage }))),
  tools: lazy(() => import('../pages/tools/ToolsPage').then((m) => ({ default: m.ToolsPage }))),
  chat: lazy(() => import('../pages/chat/ChatPage').then((m) => ({ default: m.ChatPage }))),
  statutes: lazy(() => import('../pages/statutes/StatutesPage').then((m) => ({ default: m.StatutesPage }))),
  schedule: lazy(() => import('../pages/schedule/SchedulePage').then((m) => ({ default: m.SchedulePage }))),
  case: lazy(() => import('../pages/case/CasePage').then((m) => ({ default: m.CasePage }))),
  workbench: lazy(() => import('../pages/workbench/WorkbenchPage').then((m) => ({ default: m.WorkbenchPage }))),
  workspaces: lazy(() => import('../pages/workspaces/WorkspacesPage').then((m) => ({ default: m.WorkspacesPage }))),
  recording: lazy(() => import('../pages/recording/RecordingPage').then((m) => ({ default: m.RecordingPage }))),
};

export function pageOf(name: ViewName): Page {
  return routes[name] ?? placeholder;
}
