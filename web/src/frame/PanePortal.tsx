import { useLayoutEffect, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export const PANE_ID = 'context-pane';
/** Where a page puts the actions of the pane's header. */
export const PANE_ACTIONS_ID = 'context-pane-actions';

/** Renders a page's pane content into the frame's side pane, once that element exists. */
export function PanePortal({ children, into = PANE_ID }: { children: ReactNode; into?: string }) {
  const [pane, setPane] = useState<HTMLElement | null>(null);
  useLayoutEffect(() => {
    setPane(document.getElementById(into));
  }, [into]);
  return pane ? createPortal(children, pane) : null;
}

/** Renders a page's actions into the side pane's header. */
export function PaneActionsPortal({ children }: { children: ReactNode }) {
  return <PanePortal into={PANE_ACTIONS_ID}>{children}</PanePortal>;
}
