import { useEffect, useState, type RefObject } from 'react';
import { Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { turnMarks, type Turn } from './turnRail';

export const ACTIVE_TOP_PX = 96;

const useStyles = makeStyles({
  rail: { display: 'flex', flexDirection: 'column', justifyContent: 'center', gap: '4px', padding: '8px 4px', width: '14px', flexShrink: 0 },
  mark: {
    height: '4px',
    width: '10px',
    borderRadius: '2px',
    border: 'none',
    padding: 0,
    cursor: 'pointer',
    backgroundColor: tokens.colorNeutralStroke1,
    ':hover': { backgroundColor: tokens.colorBrandBackground },
  },
  active: { backgroundColor: tokens.colorBrandBackground, width: '14px' },
});

/** Marks beside the list, one per turn (36 at most); the active one follows scrolling, a click brings its turn to the top. */
export function TurnRail({ turns, listRef }: { turns: Turn[]; listRef: RefObject<HTMLDivElement | null> }) {
  const styles = useStyles();
  const [activeId, setActiveId] = useState<string | null>(null);
  const find = (id: string) => listRef.current?.querySelector<HTMLElement>(`[data-item-id="${CSS.escape(id)}"]`) ?? null;

  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const update = () => {
      const top = list.getBoundingClientRect().top;
      let current: string | null = null;
      for (const turn of turns) {
        const el = find(turn.id);
        if (el && el.getBoundingClientRect().top - top <= ACTIVE_TOP_PX) current = turn.id;
      }
      setActiveId(current);
    };
    update();
    list.addEventListener('scroll', update, { passive: true });
    return () => list.removeEventListener('scroll', update);
  });

  if (turns.length < 2) return null;
  return (
    <nav className={styles.rail} aria-label="对话轮次">
      {turnMarks(turns).map((mark) => (
        <Tooltip key={mark.turn.id} content={<span style={{ whiteSpace: 'pre-line' }}>{mark.tooltip}</span>} relationship="description" positioning="before">
          <button
            type="button"
            aria-label={mark.label}
            className={mergeClasses(styles.mark, activeId === mark.turn.id && styles.active)}
            onClick={() => find(mark.turn.id)?.scrollIntoView?.({ block: 'start', behavior: 'smooth' })}
          />
        </Tooltip>
      ))}
    </nav>
  );
}
