import { useCallback, useEffect, useMemo, useState } from 'react';
import type { DisplayItem } from './displayItems';

export interface DrawerFocus {
  anchor: string;
  n: number;
}

type WithSources = Extract<DisplayItem, { kind: 'ai' | 'typing' }>;
const hasSources = (item: DisplayItem): item is WithSources => (item.kind === 'ai' || item.kind === 'typing') && item.sources.length > 0;

/** The item the drawer serves: the chosen one while it exists, else the last answer or typing item with sources. */
export function drawerItem(items: readonly DisplayItem[], chosenId: string | null): WithSources | null {
  const chosen = chosenId === null ? undefined : items.find((item) => item.id === chosenId);
  if (chosen && (chosen.kind === 'ai' || chosen.kind === 'typing')) return chosen;
  for (let i = items.length - 1; i >= 0; i -= 1) {
    const item = items[i];
    if (hasSources(item)) return item;
  }
  return null;
}

export const isMacPlatform = () => typeof navigator !== 'undefined' && navigator.platform.startsWith('Mac');

/** Drawer state of one chat stage, with ⌘/Ctrl+Shift+R toggling it from anywhere on the page. */
export function useReferencesDrawer(items: readonly DisplayItem[]) {
  const [open, setOpen] = useState(false);
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [focus, setFocus] = useState<DrawerFocus | null>(null);
  const item = useMemo(() => drawerItem(items, chosenId), [items, chosenId]);

  const openFor = useCallback(
    (itemId: string, anchor?: string) => {
      if (!anchor && open && item?.id === itemId) {
        setOpen(false);
        return;
      }
      setChosenId(itemId);
      setOpen(true);
      if (anchor) setFocus((f) => ({ anchor, n: (f?.n ?? 0) + 1 }));
    },
    [open, item],
  );
  const close = useCallback(() => setOpen(false), []);
  const toggle = useCallback(() => setOpen((o) => !o), []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const modifier = isMacPlatform() ? event.metaKey : event.ctrlKey;
      if (modifier && event.shiftKey && event.key.toLowerCase() === 'r') {
        event.preventDefault();
        toggle();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [toggle]);

  return { open, itemId: item?.id ?? null, sources: item?.sources ?? [], focus, openFor, close, toggle };
}
