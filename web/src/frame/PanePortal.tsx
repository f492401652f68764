import { useLayoutEffect, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export const PANE_ID = 'context-pane';

/** Renders a page's pane content into the frame's side pane, once that element exists. */
export function PanePortal({ children }: { children: ReactNode }) {
  const [pane, setPane] = useState<HTMLElement | null>(null);
  useLayoutEffect(() => {
    setPane(document.getElementById(PANE_ID));
  }, []);
  return pane ? createPortal(children, pane) : null;
}
