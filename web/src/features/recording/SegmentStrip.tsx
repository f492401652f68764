import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { RotateCcw } from 'lucide-react';
import type { ChipTone, SegmentChip } from './segmentStrip';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  head: { display: 'flex', alignItems: 'baseline', gap: '8px', flexWrap: 'wrap' },
  muted: { color: tokens.colorNeutralForeground3 },
  chips: { display: 'flex', flexWrap: 'wrap', gap: '8px', listStyle: 'none', padding: 0, margin: 0 },
  chip: {
    position: 'relative',
    overflow: 'hidden',
    display: 'flex',
    alignItems: 'center',
    gap: '4px',
    padding: '4px 10px',
    borderRadius: tokens.borderRadiusCircular,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    fontSize: tokens.fontSizeBase200,
    maxWidth: '100%',
  },
  fill: { position: 'absolute', inset: '0 auto 0 0', backgroundColor: tokens.colorPaletteRedBackground1, zIndex: 0 },
  label: { position: 'relative', zIndex: 1, overflowWrap: 'anywhere' },
  live: { border: `1px solid ${tokens.colorPaletteRedBorder2}`, color: tokens.colorPaletteRedForeground1 },
  bad: { border: `1px solid ${tokens.colorPaletteRedBorder2}`, backgroundColor: tokens.colorPaletteRedBackground1, color: tokens.colorPaletteRedForeground1 },
  busy: { backgroundColor: tokens.colorBrandBackground2, color: tokens.colorBrandForeground2 },
  muted_: { color: tokens.colorNeutralForeground3 },
  ok: { backgroundColor: tokens.colorPaletteGreenBackground1, color: tokens.colorPaletteGreenForeground1 },
});

export interface SegmentStripProps {
  heading: string;
  chips: SegmentChip[];
  onRetry: (index: number) => void;
  busy: boolean;
}

/** The recording's segments, each with where it stands on its way to the transcript. */
export function SegmentStrip({ heading, chips, onRetry, busy }: SegmentStripProps) {
  const styles = useStyles();
  const toneClass: Record<ChipTone, string> = { live: styles.live, bad: styles.bad, busy: styles.busy, muted: styles.muted_, ok: styles.ok };
  return (
    <section className={styles.section} aria-label="录音段">
      <div className={styles.head}>
        <Text weight="semibold">录音段</Text>
        <Text size={200} className={styles.muted}>
          {heading}
        </Text>
      </div>
      <ul className={styles.chips}>
        {chips.map((chip) => (
          <li key={chip.index} className={mergeClasses(styles.chip, toneClass[chip.tone])} data-tone={chip.tone}>
            {chip.progress !== undefined && <span className={styles.fill} style={{ width: `${Math.round(chip.progress * 100)}%` }} />}
            <span className={styles.label}>{chip.label}</span>
            {chip.retry && (
              <Button size="small" appearance="transparent" icon={<RotateCcw size={12} />} disabled={busy} onClick={() => onRetry(chip.index)}>
                {`重试第 ${chip.index} 段`}
              </Button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
