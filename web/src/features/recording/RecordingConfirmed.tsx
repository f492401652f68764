import { Button, Text, Title2 } from '@fluentui/react-components';
import { useStore } from '../../shared/store';
import type { RecordingViewProps } from './RecordingSession';
import { useRecordingPageStyles } from './recordingStyles';

/** A recording that already made its case: it can only be opened, never confirmed twice. */
export function RecordingConfirmed({ engine, session, onOpenCase }: RecordingViewProps & { onOpenCase: (matterId: string) => void }) {
  const styles = useRecordingPageStyles();
  const recording = useStore(session, (s) => s.recording);
  const matterId = recording?.result?.matterId || recording?.matterId || null;
  return (
    <div className={styles.page}>
      <div className={styles.column}>
        <div className={styles.card}>
          <Title2 as="h2">已建案</Title2>
          <Text>这条录音已经建过案，不会再建第二个。</Text>
          <div className={styles.row}>
            {matterId && (
              <Button appearance="primary" onClick={() => onOpenCase(matterId)}>
                打开案件
              </Button>
            )}
            <Button onClick={() => engine.reset()}>返回</Button>
          </div>
        </div>
      </div>
    </div>
  );
}
