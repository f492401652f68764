import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import type { ViewName } from './navigation';
import type { PlaceholderProps } from '../pages/placeholder/PlaceholderPage';

// Each page is a chunk of its own, loaded when its view is first shown; the first paint needs none of them.
// Until a view's own page exists it shows the placeholder with the view's title.
type Page = LazyExoticComponent<ComponentType<PlaceholderProps>>;

const placeholder: Page = lazy(() => import('../pages/placeholder/PlaceholderPage').then((m) => ({ default: m.PlaceholderPage })));

const routes: Partial<Record<ViewName, Page>> = {};

export function pageOf(name: ViewName): Page {
  return routes[name] ?? placeholder;
}
