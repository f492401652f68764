import { useEffect, useMemo, useRef, useState } from 'react';
import { Button, Tab, TabList, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { X } from 'lucide-react';
import { legalStatusVariant, cleanExcerpt } from '../../shared/statuteText';
import { isWebUrl } from '../../shared/webLinks';
import { OpenSourceButton } from './OpenSourceButton';
import { KIND_LABELS, KIND_ORDER, anchorOf, displayTitle, effectiveText, readSources, sourceMeta, type Source, type SourceKind } from './answerSources';
import { statusBadgeOf } from './CitationChip';
import type { DrawerFocus } from './useReferencesDrawer';

export const FOCUS_SCROLL_MS = 80;
export const FLASH_MS = 1200;

const useStyles = makeStyles({
  drawer: {
    width: '380px',
    flexShrink: 0,
    display: 'flex',
    flexDirection: 'column',
    borderLeft: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground2,
    minHeight: 0,
    // In a narrow window the drawer lies over the conversation instead of squeezing it.
    '@media (max-width: 1180px)': { position: 'absolute', top: 0, right: 0, bottom: 0, zIndex: 2, boxShadow: tokens.shadow16 },
  },
  head: { display: 'flex', alignItems: 'center', padding: '10px 12px', gap: '8px' },
  title: { flexGrow: 1 },
  list: { overflowY: 'auto', padding: '0 12px 16px', display: 'flex', flexDirection: 'column', gap: '8px' },
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  sectionHead: { marginTop: '8px', color: tokens.colorNeutralForeground3 },
  entry: {
    display: 'flex',
    flexDirection: 'column',
    gap: '4px',
    padding: '10px',
    borderRadius: '6px',
    backgroundColor: tokens.colorNeutralBackground1,
    cursor: 'pointer',
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    transitionProperty: 'background-color',
    transitionDuration: '300ms',
  },
  flash: { backgroundColor: tokens.colorBrandBackground2 },
  entryHead: { display: 'flex', gap: '6px', alignItems: 'baseline' },
  number: { color: tokens.colorBrandForeground1, fontWeight: tokens.fontWeightSemibold },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, display: 'flex', gap: '6px', flexWrap: 'wrap', alignItems: 'center' },
  excerpt: { lineHeight: '1.7', whiteSpace: 'pre-wrap' },
  clamped: { display: '-webkit-box', WebkitLineClamp: '3', WebkitBoxOrient: 'vertical', overflow: 'hidden' },
  empty: { padding: '16px', color: tokens.colorNeutralForeground3 },
});

type TabValue = 'all' | SourceKind;

function Entry({ source, anchor, open, flash, onToggle }: { source: Source; anchor: string; open: boolean; flash: boolean; onToggle: () => void }) {
  const styles = useStyles();
  const variant = source.kind === 'L' ? legalStatusVariant(source.legalStatus) : null;
  const plainStatus = variant === 'good' || variant === 'default' ? source.legalStatus?.trim() : null;
  const meta = [sourceMeta(source), source.kind === 'L' ? effectiveText(source) : null, plainStatus].filter(Boolean).join(' · ');
  return (
    <div className={mergeClasses(styles.entry, flash && styles.flash)} data-anchor={anchor} role="button" tabIndex={0} aria-expanded={open} onClick={onToggle}>
      <div className={styles.entryHead}>
        <span className={styles.number}>{anchor.slice(1)}</span>
        <Text weight="semibold">{displayTitle(source)}</Text>
      </div>
      {(meta || variant === 'bad' || variant === 'warn') && (
        <div className={styles.meta}>
          {meta && <span>{meta}</span>}
          {(variant === 'bad' || variant === 'warn') && statusBadgeOf(source)}
        </div>
      )}
      <Text className={mergeClasses(styles.excerpt, !open && styles.clamped)}>{cleanExcerpt(source.text, source.articleNo)}</Text>
      {open &&
        (isWebUrl(source.url) ? (
          <OpenSourceButton url={source.url} />
        ) : (
          <Text size={200} className={styles.meta}>
            没有原文链接
          </Text>
        ))}
    </div>
  );
}

/** The sources of one answer by kind, with the focused anchor scrolled to, opened and flashed. */
export function ReferencesDrawer({ sources: raw, focus, onClose }: { sources: unknown[]; focus: DrawerFocus | null; onClose: () => void }) {
  const styles = useStyles();
  const sources = useMemo(() => readSources(raw), [raw]);
  const [tab, setTab] = useState<TabValue>('all');
  const [openAnchors, setOpenAnchors] = useState<ReadonlySet<string>>(new Set());
  const [flashing, setFlashing] = useState<string | null>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const counts = KIND_ORDER.map((kind) => [kind, sources.filter((s) => s.kind === kind).length] as const).filter(([, n]) => n > 0);
  const shownTab: TabValue = tab !== 'all' && !counts.some(([kind]) => kind === tab) ? 'all' : tab;

  useEffect(() => {
    if (!focus) return;
    const kind = focus.anchor[0] as SourceKind;
    setTab((current) => (current === kind ? current : 'all'));
    setOpenAnchors((set) => new Set(set).add(focus.anchor));
    setFlashing(focus.anchor);
    const scroll = setTimeout(() => {
      listRef.current?.querySelector(`[data-anchor="${focus.anchor}"]`)?.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
    }, FOCUS_SCROLL_MS);
    const unflash = setTimeout(() => setFlashing(null), FLASH_MS);
    return () => {
      clearTimeout(scroll);
      clearTimeout(unflash);
    };
  }, [focus]);

  const toggle = (anchor: string) =>
    setOpenAnchors((set) => {
      const next = new Set(set);
      if (!next.delete(anchor)) next.add(anchor);
      return next;
    });

  const sections = KIND_ORDER.filter((kind) => shownTab === 'all' || shownTab === kind)
    .map((kind) => [kind, sources.filter((s) => s.kind === kind)] as const)
    .filter(([, list]) => list.length > 0);

  return (
    <aside className={styles.drawer} aria-label="参考资料">
      <div className={styles.head}>
        <Text weight="semibold" size={400} className={styles.title}>
          参考资料
        </Text>
        <Button appearance="subtle" size="small" aria-label="关闭参考资料" title="关闭（⌘⇧R）" icon={<X size={16} />} onClick={onClose} />
      </div>
      {sources.length === 0 ? (
        <Text className={styles.empty}>这条回答没有检索来源</Text>
      ) : (
        <>
          <TabList size="small" selectedValue={shownTab} onTabSelect={(_, data) => setTab(data.value as TabValue)}>
            <Tab value="all">全部 {sources.length}</Tab>
            {counts.map(([kind, n]) => (
              <Tab key={kind} value={kind}>
                {KIND_LABELS[kind]} {n}
              </Tab>
            ))}
          </TabList>
          <div className={styles.list} ref={listRef}>
            {sections.map(([kind, list]) => (
              <section key={kind} aria-label={KIND_LABELS[kind]} className={styles.section}>
                {shownTab === 'all' && (
                  <Text as="h4" size={200} className={styles.sectionHead}>
                    {KIND_LABELS[kind]} {list.length}
                  </Text>
                )}
                {list.map((source, i) => {
                  const anchor = anchorOf(source, sources);
                  return (
                    <Entry
                      key={`${anchor}-${i}`}
                      source={source}
                      anchor={anchor}
                      open={openAnchors.has(anchor)}
                      flash={flashing === anchor}
                      onToggle={() => toggle(anchor)}
                    />
                  );
                })}
              </section>
            ))}
          </div>
        </>
      )}
    </aside>
  );
}
