import { useEffect, type RefObject } from 'react';

/** Focuses the field shortly after `open` turns true, once the dialog's own focus handling is done. */
export function useFocusOnOpen(open: boolean, ref: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    if (!open) return;
    const timer = window.setTimeout(() => ref.current?.focus(), 40);
    return () => window.clearTimeout(timer);
  }, [open, ref]);
}
