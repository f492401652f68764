import type { ReactNode } from 'react';
import { Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { formatDuration } from './recordingLabels';

const useStyles = makeStyles({
  bar: {
    display: 'flex',
    alignItems: 'center',
    gap: '14px',
    flexWrap: 'wrap',
    padding: '14px 18px',
    borderRadius: tokens.borderRadiusLarge,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground2,
  },
  dot: { width: '12px', height: '12px', borderRadius: '50%', backgroundColor: tokens.colorPaletteRedBackground3, flexShrink: 0 },
  calm: { backgroundColor: tokens.colorNeutralForeground3 },
  clock: { fontVariantNumeric: 'tabular-nums', fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700, fontWeight: tokens.fontWeightSemibold },
  text: { display: 'flex', flexDirection: 'column', flex: '1 1 200px', minWidth: 0 },
  sub: { color: tokens.colorNeutralForeground3 },
  actions: { display: 'flex', gap: '8px', alignItems: 'center', flexWrap: 'wrap' },
});

export interface RecordingBarProps {
  elapsed: number;
  label: '录音中' | '已暂停' | '处理中';
  subLine: string;
  actions: ReactNode;
}

/** The live line of a recording: its clock, what it is doing and what can be done. */
export function RecordingBar({ elapsed, label, subLine, actions }: RecordingBarProps) {
  const styles = useStyles();
  return (
    <div className={styles.bar} role="status" aria-label="录音状态">
      <span className={mergeClasses(styles.dot, label !== '录音中' && styles.calm)} aria-hidden />
      <Text className={styles.clock} aria-label="录音时长">
        {formatDuration(elapsed)}
      </Text>
      <div className={styles.text}>
        <Text weight="semibold">{label}</Text>
        <Text className={styles.sub}>{subLine}</Text>
      </div>
      <div className={styles.actions}>{actions}</div>
    </div>
  );
}
