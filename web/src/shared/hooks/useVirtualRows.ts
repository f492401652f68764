import { useCallback, useLayoutEffect, useState, type FocusEvent, type RefObject } from 'react';
import { defaultRangeExtractor, useVirtualizer, type Range } from '@tanstack/react-virtual';

/** Lists up to this many rows render whole; longer ones render only the rows near the visible part. */
export const VIRTUAL_FROM = 100;
const OVERSCAN = 8;
const INDEX_ATTRIBUTE = 'data-index';

/** One rendered row: its index, and the height of the rows left out just before it. */
export interface RowSlot {
  index: number;
  gapBefore: number;
}

export interface VirtualRows {
  /** Whether rows are left out: the table then tells assistive technology its row count and each row's place. */
  virtual: boolean;
  slots: RowSlot[];
  /** Height of the rows left out after the last rendered one. */
  gapAfter: number;
  /** Ref for each rendered row (which carries `data-index`), so that its real height counts. */
  measureRow: (row: HTMLElement | null) => void;
  /** For the rows' container: the row holding keyboard focus stays rendered while scrolled away. */
  onFocus: (event: FocusEvent<HTMLElement>) => void;
  onBlur: (event: FocusEvent<HTMLElement>) => void;
}

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return null;
}

const rowIndexOf = (target: EventTarget | null): number | null => {
  const row = target instanceof Element ? target.closest(`[${INDEX_ATTRIBUTE}]`) : null;
  return row ? Number(row.getAttribute(INDEX_ATTRIBUTE)) : null;
};

const renderedWhole = (count: number): RowSlot[] => Array.from({ length: count }, (_, index) => ({ index, gapBefore: 0 }));
const ignore = () => {};

/**
 * The rows of a long table body to render, inside the page's own scrolling area (the nearest scrolling
 * ancestor of `body`): rows out of sight are left out and their height stands in for them, so the page
 * scrolls as if every row were there.
 */
export function useVirtualRows(body: RefObject<HTMLElement | null>, count: number, estimateRowHeight: number): VirtualRows {
  const enabled = count > VIRTUAL_FROM;
  // Undefined until looked for; null when the body has no scrolling ancestor, which renders every row.
  const [scroller, setScroller] = useState<HTMLElement | null | undefined>(undefined);
  // Where the body starts inside the scrolling area: whatever sits above it moves the rows down.
  const [margin, setMargin] = useState(0);
  const [focused, setFocused] = useState<number | null>(null);

  // Measured after every render on purpose: anything above the body may have moved it. Each state update is
  // guarded by a change, so the renders settle.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const element = body.current;
    if (!enabled || !element) return;
    const area = scroller === undefined ? scrollingAncestor(element) : scroller;
    if (area !== scroller) setScroller(area);
    if (!area) return;
    const top = element.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
    if (Math.abs(top - margin) >= 1) setMargin(top);
  });

  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = defaultRangeExtractor(range);
      if (focused === null || focused >= range.count || indexes.includes(focused)) return indexes;
      return [...indexes, focused].sort((a, b) => a - b);
    },
    [focused],
  );

  const virtualizer = useVirtualizer<HTMLElement, HTMLElement>({
    count,
    enabled: enabled && !!scroller,
    getScrollElement: () => scroller ?? null,
    estimateSize: () => estimateRowHeight,
    overscan: OVERSCAN,
    scrollMargin: margin,
    rangeExtractor,
    indexAttribute: INDEX_ATTRIBUTE,
  });

  const onFocus = useCallback((event: FocusEvent<HTMLElement>) => setFocused(rowIndexOf(event.target)), []);
  const onBlur = useCallback((event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setFocused(null);
  }, []);

  if (!enabled || scroller === null) return { virtual: false, slots: renderedWhole(count), gapAfter: 0, measureRow: ignore, onFocus: ignore, onBlur: ignore };

  const slots: RowSlot[] = [];
  let end = margin;
  for (const item of virtualizer.getVirtualItems()) {
    slots.push({ index: item.index, gapBefore: Math.max(0, item.start - end) });
    end = item.end;
  }
  const gapAfter = Math.max(0, virtualizer.getTotalSize() + margin - end);
  return { virtual: true, slots, gapAfter, measureRow: virtualizer.measureElement, onFocus, onBlur };
}
