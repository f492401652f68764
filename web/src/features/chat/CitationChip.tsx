import { useEffect, useRef, useState } from 'react';
import { Button, Popover, PopoverSurface, PopoverTrigger, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { cleanExcerpt, legalStatusVariant } from '../../shared/statuteText';
import { isWebUrl } from '../../shared/webLinks';
import { OpenSourceButton } from './OpenSourceButton';
import { KIND_LABELS, displayTitle, effectiveText, sourceMeta, sourceName, type Source } from './answerSources';

export const CARD_OPEN_MS = 150;
export const CARD_CLOSE_MS = 220;
export const MISSING_SOURCE = '检索卡里没有这条来源';

const useStyles = makeStyles({
  chip: {
    display: 'inline-flex',
    alignItems: 'center',
    margin: '0 2px',
    padding: '0 6px',
    borderRadius: '9px',
    border: 'none',
    fontSize: tokens.fontSizeBase200,
    lineHeight: '18px',
    verticalAlign: 'baseline',
    cursor: 'pointer',
    backgroundColor: tokens.colorBrandBackground2,
    color: tokens.colorBrandForeground2,
    ':hover': { backgroundColor: tokens.colorBrandBackground2Hover },
  },
  missing: { color: tokens.colorNeutralForeground3, textDecoration: 'line-through dotted', cursor: 'help' },
  card: { width: '460px', maxWidth: 'calc(100vw - 32px)', padding: 0 },
  cardButton: {
    display: 'flex',
    flexDirection: 'column',
    gap: '6px',
    width: '100%',
    textAlign: 'start',
    border: 'none',
    background: 'none',
    padding: '12px 14px',
    cursor: 'pointer',
    color: 'inherit',
    font: 'inherit',
  },
  band: { display: 'flex', alignItems: 'flex-start', gap: '8px' },
  bandText: { flexGrow: 1, display: 'flex', flexDirection: 'column', gap: '2px' },
  small: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  excerpt: { lineHeight: '1.7', whiteSpace: 'pre-wrap', maxHeight: '220px', overflowY: 'auto' },
});

/** "法规 1 · 2021年01月01日施行 | 现行有效" */
function smallLine(source: Source, anchor: string): string {
  const head = `${KIND_LABELS[source.kind]} ${anchor.slice(1)}`;
  if (source.kind !== 'L') return head;
  const tail = [effectiveText(source), source.legalStatus?.trim() || null].filter(Boolean).join(' | ');
  return tail ? `${head} · ${tail}` : head;
}

function SourceCard({ source, anchor, onOpen, onClose }: { source: Source; anchor: string; onOpen?: () => void; onClose: () => void }) {
  const styles = useStyles();
  const meta = sourceMeta(source);
  const excerpt = cleanExcerpt(source.text, source.articleNo);
  return (
    <div className={styles.cardButton} role="button" tabIndex={0} title="在参考资料中查看" onClick={onOpen} onKeyDown={(e) => e.key === 'Enter' && onOpen?.()}>
      <div className={styles.band}>
        <div className={styles.bandText}>
          <Text weight="semibold">{displayTitle(source)}</Text>
          <Text className={styles.small}>{smallLine(source, anchor)}</Text>
        </div>
        {isWebUrl(source.url) && <OpenSourceButton url={source.url} />}
        <Button
          size="small"
          appearance="subtle"
          onClick={(e) => {
            e.stopPropagation();
            onClose();
          }}
        >
          关闭
        </Button>
      </div>
      {meta && <Text className={styles.small}>{meta}</Text>}
      <Text className={styles.excerpt}>{excerpt || '没有可展示的原文摘录'}</Text>
    </div>
  );
}

export function statusBadgeOf(source: Source) {
  const variant = source.kind === 'L' ? legalStatusVariant(source.legalStatus) : null;
  return variant && source.legalStatus ? <StatusBadge variant={variant}>{source.legalStatus.trim()}</StatusBadge> : null;
}

/** A marker in an answer: a chip with its hover card, or flagged plain text when no source matches. */
export function CitationChip({ anchor, source, onOpenReferences }: { anchor: string; source: Source | null; onOpenReferences?: (anchor: string) => void }) {
  const styles = useStyles();
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  if (!source) {
    return (
      <Tooltip content={MISSING_SOURCE} relationship="description">
        <span className={styles.missing} data-missing-source="">
          [{anchor}]
        </span>
      </Tooltip>
    );
  }

  const later = (value: boolean, ms: number) => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setOpen(value), ms);
  };
  const enter = () => later(true, CARD_OPEN_MS);
  const leave = () => later(false, CARD_CLOSE_MS);
  const openDrawer = () => {
    clearTimeout(timer.current);
    setOpen(false);
    onOpenReferences?.(anchor);
  };
  const click = () => {
    if (onOpenReferences) openDrawer();
    else {
      clearTimeout(timer.current);
      setOpen(!open);
    }
  };

  const label = `${KIND_LABELS[source.kind]} ${anchor.slice(1)}`;
  return (
    <Popover open={open} onOpenChange={(_, data) => !data.open && setOpen(false)} positioning="below-start" withArrow>
      <PopoverTrigger disableButtonEnhancement>
        <button
          type="button"
          className={styles.chip}
          aria-label={`引用${label}：${sourceName(source)}`}
          onMouseEnter={enter}
          onMouseLeave={leave}
          onClick={(e) => {
            e.preventDefault();
            click();
          }}
        >
          {label}
        </button>
      </PopoverTrigger>
      <PopoverSurface className={styles.card} onMouseEnter={enter} onMouseLeave={leave}>
        <SourceCard source={source} anchor={anchor} onOpen={onOpenReferences ? openDrawer : undefined} onClose={() => setOpen(false)} />
      </PopoverSurface>
    </Popover>
  );
}
