import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { DEFAULT_VIEW, type View, type ViewName } from './navigation';

// Each page is a chunk of its own, loaded when its view is first shown; the first paint needs none of them.
type Page = LazyExoticComponent<ComponentType>;

const routes: Partial<Record<ViewName, Page>> = {
  workbench: lazy(() => import('../pages/home/SignedInHome').then((m) => ({ default: m.SignedInHome }))),
};

/** The page of a view; a view whose page does not exist yet shows the default view's. */
export function pageOf(view: View): Page {
  return routes[view.name] ?? routes[DEFAULT_VIEW.name]!;
}
