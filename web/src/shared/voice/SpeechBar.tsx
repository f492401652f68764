import { useEffect, type ReactNode } from 'react';
import { Button, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { Square, X } from 'lucide-react';
import { LevelMeter } from './LevelMeter';
import type { Dictation } from './dictation';

const useStyles = makeStyles({
  bar: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    padding: `${tokens.spacingVerticalXS} ${tokens.spacingHorizontalS}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
    minWidth: 0,
  },
  live: { flex: 1, minWidth: 0, overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
});

/** Whether a dictation's bar is shown, so the frame leaves Escape to it. */
export function speechBarInDocument(doc: Document = document): boolean {
  return doc.querySelector('[data-speech-bar]') !== null;
}

/** The line, cancel, level meter and stop of a running dictation; Escape anywhere cancels it. */
export function SpeechBar({ dictation, children }: { dictation: Dictation; children?: ReactNode }) {
  const styles = useStyles();
  const { phase, liveText, level, stop, cancel } = dictation;
  const busy = phase === 'starting' || phase === 'finishing';

  useEffect(() => {
    // On the window before anything else, so a surrounding dialog never sees the key.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      cancel();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [cancel]);

  return (
    <div className={styles.bar} data-speech-bar>
      <Text className={styles.live} aria-live="polite">
        {liveText || (phase === 'finishing' ? '正在整理最后一句…' : '正在听…')}
      </Text>
      <Tooltip content="取消录音（Esc）" relationship="description">
        <Button shape="circular" size="small" icon={<X size={14} />} aria-label="取消录音" onClick={cancel} />
      </Tooltip>
      <LevelMeter level={level} />
      <Tooltip content="结束录音，把识别文本填进输入框" relationship="description">
        <Button
          shape="circular"
          size="small"
          appearance="primary"
          disabled={busy}
          icon={busy ? <Spinner size="extra-tiny" /> : <Square size={12} />}
          aria-label={phase === 'finishing' ? '正在整理' : '结束录音'}
          onClick={stop}
        />
      </Tooltip>
      {children}
    </div>
  );
}
