import { useEffect, useRef, useState, type ReactNode } from 'react';
import { makeStyles } from '@fluentui/react-components';

// A folder may hold thousands of files: past this many rows only those in view (and a margin) are rendered.
const WINDOW_FROM = 80;
const OVERSCAN = 8;
// What is rendered before the list has been measured (and where nothing measures, as in tests).
const UNMEASURED_HEIGHT = 900;

const useStyles = makeStyles({
  scroller: { overflowY: 'auto', maxHeight: 'max(360px, calc(100vh - 300px))', position: 'relative' },
});

export interface WindowedRowsProps<T> {
  items: readonly T[];
  rowHeight: number;
  render: (item: T) => ReactNode;
  label: string;
}

/** A list of fixed-height rows; a long one scrolls in its own box and renders only the rows in view. */
export function WindowedRows<T>({ items, rowHeight, render, label }: WindowedRowsProps<T>) {
  const styles = useStyles();
  const scroller = useRef<HTMLDivElement>(null);
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(0);
  const windowed = items.length > WINDOW_FROM;

  useEffect(() => {
    const element = scroller.current;
    if (!windowed || !element) return;
    setHeight(element.clientHeight);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setHeight(element.clientHeight));
    observer.observe(element);
    return () => observer.disconnect();
  }, [windowed]);

  if (!windowed) {
    return (
      <div role="list" aria-label={label}>
        {items.map(render)}
      </div>
    );
  }
  const first = Math.max(0, Math.floor(scrollTop / rowHeight) - OVERSCAN);
  const last = Math.min(items.length, Math.ceil((scrollTop + (height || UNMEASURED_HEIGHT)) / rowHeight) + OVERSCAN);
  return (
    <div ref={scroller} className={styles.scroller} onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}>
      <div role="list" aria-label={label} style={{ height: items.length * rowHeight, position: 'relative' }}>
        <div style={{ position: 'absolute', top: first * rowHeight, left: 0, right: 0 }}>{items.slice(first, last).map(render)}</div>
      </div>
    </div>
  );
}
