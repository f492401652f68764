import { Button, MessageBar, MessageBarBody, Spinner, Text, Title2 } from '@fluentui/react-components';
import { useStore } from '../../shared/store';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import type { RecordingViewProps } from './RecordingSession';
import { failureText } from './recordingLabels';
import { useRecordingPageStyles } from './recordingStyles';
import { useEngineAction } from './useEngineAction';

/** The processing failed: retry it (or the segment it names), or leave it for later in the pending list. */
export function RecordingFailure({ engine, session }: RecordingViewProps) {
  const styles = useRecordingPageStyles();
  const state = useStore(session, (s) => s);
  const run = useEngineAction();
  const failure = state.recording?.error ?? null;
  const code = failure?.code ?? '';
  const segment = typeof failure?.segmentIndex === 'number' ? failure.segmentIndex : null;
  const explanation = code ? failureText(code) : failure?.message || '处理失败';

  return (
    <div className={styles.page}>
      <div className={styles.column}>
        <div className={styles.card}>
          <Title2 as="h2">整理失败</Title2>
          <Text title={code || undefined}>{explanation}</Text>
          <div className={styles.row}>
            <Button
              appearance="primary"
              disabled={state.busy}
              icon={state.busy ? <Spinner size="tiny" /> : undefined}
              onClick={() => run(() => engine.retry(segment ?? undefined))}
            >
              {segment !== null ? `重试第 ${segment} 段` : '重试整理'}
            </Button>
            <Button onClick={() => engine.reset()}>先放着，稍后再来</Button>
          </div>
          <MessageBar intent="warning">
            <MessageBarBody>
              {code.startsWith('OCR_') ? '转写失败多为录音没有声音或格式不支持，反复失败请检查录音文件。' : '整理失败可重试；反复失败录音仍会保留，稍后再来也行。'}
            </MessageBarBody>
          </MessageBar>
          <ErrorBar message={state.error} />
        </div>
      </div>
    </div>
  );
}
