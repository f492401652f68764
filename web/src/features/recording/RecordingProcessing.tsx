import { Button, Spinner } from '@fluentui/react-components';
import { RotateCcw } from 'lucide-react';
import { useStore } from '../../shared/store';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { HintsPanel } from './HintsPanel';
import { RecordingBar } from './RecordingBar';
import type { RecordingViewProps } from './RecordingSession';
import { SegmentStrip } from './SegmentStrip';
import { useRecordingPageStyles } from './recordingStyles';
import { segmentChips, stripHeading } from './segmentStrip';
import { useEngineAction } from './useEngineAction';

export const DISCARD_FAILED = '丢弃失败';

/** The wait after recording: segments still uploading, then the server's transcription and merge. */
export function RecordingProcessing({ engine, session }: RecordingViewProps) {
  const styles = useRecordingPageStyles();
  const state = useStore(session, (s) => s);
  const run = useEngineAction();
  const uploading = state.phase === 'uploading';
  const uploadFailed = uploading && Object.values(state.uploads).some((upload) => upload.state === 'failed');

  return (
    <div className={styles.page}>
      <div className={styles.column}>
        <RecordingBar
          elapsed={state.elapsed}
          label="处理中"
          subLine={uploading ? '正在上传录音段，传完自动进入整理' : '只等最后一段的转写和一次整场合并，通常一两分钟'}
          actions={
            <>
              {uploadFailed ? (
                <Button appearance="primary" icon={<RotateCcw size={16} />} onClick={() => run(() => engine.retryUpload())}>
                  重试上传
                </Button>
              ) : (
                <Spinner size="tiny" label={uploading ? '上传中' : '整理中'} />
              )}
              <Button onClick={() => run(() => engine.discard(), DISCARD_FAILED)}>放弃</Button>
            </>
          }
        />
        <ErrorBar message={state.error} />
        <div className={styles.card}>
          <SegmentStrip heading={stripHeading(state)} chips={segmentChips(state, false)} busy={state.busy} onRetry={(index) => run(() => engine.retry(index))} />
        </div>
        <div className={styles.card}>
          <HintsPanel hints={state.recording?.hints} />
        </div>
      </div>
    </div>
  );
}
