import type { RefObject } from 'react';
import { Spinner, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import type { SentenceRef } from './evidence';
import { speakerLabel } from './recordingLabels';
import type { TranscriptSegment } from './recordingTypes';

const useStyles = makeStyles({
  panel: { display: 'flex', flexDirection: 'column', gap: '10px', minWidth: 0 },
  audio: { width: '100%' },
  segment: { display: 'flex', flexDirection: 'column', gap: '4px' },
  segmentHead: { display: 'flex', alignItems: 'center', gap: '6px' },
  sentence: {
    display: 'flex',
    gap: '6px',
    textAlign: 'left',
    padding: '4px 8px',
    border: 'none',
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: 'transparent',
    color: tokens.colorNeutralForeground1,
    font: 'inherit',
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  active: { backgroundColor: tokens.colorBrandBackground2, ':hover': { backgroundColor: tokens.colorBrandBackground2Hover } },
  speaker: { color: tokens.colorBrandForeground1, whiteSpace: 'nowrap', fontWeight: tokens.fontWeightSemibold },
});

export interface TranscriptPanelProps {
  transcript: readonly TranscriptSegment[];
  audio: RefObject<HTMLAudioElement | null>;
  active: SentenceRef | null;
  loadingSegment: number | null;
  onSeek: (ref: SentenceRef) => void;
}

/** The interview as text, sentence by sentence; a sentence plays from where it was said. */
export function TranscriptPanel({ transcript, audio, active, loadingSegment, onSeek }: TranscriptPanelProps) {
  const styles = useStyles();
  return (
    <section className={styles.panel} aria-label="谈话记录">
      <Text weight="semibold" size={400}>
        谈话记录
      </Text>
      <audio ref={audio} controls preload="none" className={styles.audio} aria-label="录音回放" />
      {transcript.map((segment) => (
        <div key={segment.segmentIndex} className={styles.segment}>
          <div className={styles.segmentHead}>
            <Text weight="semibold">{`第 ${segment.segmentIndex} 段`}</Text>
            {loadingSegment === segment.segmentIndex && <Spinner size="extra-tiny" aria-label="正在取回放地址" />}
          </div>
          {segment.sentences.map((sentence) => {
            const isActive = active?.segmentIndex === segment.segmentIndex && active.sentenceIndex === sentence.index;
            return (
              <button
                key={sentence.index}
                type="button"
                aria-pressed={isActive}
                className={mergeClasses(styles.sentence, isActive && styles.active)}
                onClick={() => onSeek({ segmentIndex: segment.segmentIndex, sentenceIndex: sentence.index })}
              >
                <span className={styles.speaker}>{speakerLabel(segment.speakerRoles, sentence.speaker)}</span>
                <span>{sentence.text}</span>
              </button>
            );
          })}
        </div>
      ))}
    </section>
  );
}
