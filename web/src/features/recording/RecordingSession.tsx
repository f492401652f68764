import { Button, MessageBar, MessageBarBody, Spinner, Text } from '@fluentui/react-components';
import { Pause, Play, Square } from 'lucide-react';
import { useCallback, useState } from 'react';
import type { Store } from '../../shared/store';
import { useStore } from '../../shared/store';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { HintsPanel } from './HintsPanel';
import { LevelWave } from './LevelWave';
import { RecordingBar } from './RecordingBar';
import { SegmentStrip } from './SegmentStrip';
import type { RecordingEngine, RecordingSessionState } from './recordingTypes';
import { useRecordingPageStyles } from './recordingStyles';
import { segmentChips, segmentLimitWarning, sessionSubLine, stripHeading } from './segmentStrip';
import { useEngineAction } from './useEngineAction';

export interface RecordingViewProps {
  engine: RecordingEngine;
  session: Store<RecordingSessionState>;
}

/** The live recording: clock, level wave, segments on their way and the server's hints. */
export function RecordingSession({ engine, session }: RecordingViewProps) {
  const styles = useRecordingPageStyles();
  const state = useStore(session, (s) => s);
  const run = useEngineAction();
  const [stopping, setStopping] = useState(false);
  const warning = segmentLimitWarning(state);
  const level = useCallback(() => engine.level(), [engine]);

  const stop = () => {
    setStopping(true);
    run(() => engine.stopRecording().finally(() => setStopping(false)));
  };

  return (
    <div className={styles.page}>
      <div className={styles.column}>
        <RecordingBar
          elapsed={state.elapsed}
          label={state.paused ? '已暂停' : '录音中'}
          subLine={sessionSubLine(state)}
          actions={
            <>
              {state.paused ? (
                <Button icon={<Play size={16} />} onClick={() => engine.resume()} disabled={stopping}>
                  继续
                </Button>
              ) : (
                <Button icon={<Pause size={16} />} onClick={() => engine.pause()} disabled={stopping}>
                  暂停
                </Button>
              )}
              <Button appearance="primary" icon={stopping ? <Spinner size="tiny" /> : <Square size={16} />} disabled={stopping} onClick={stop}>
                结束录音
              </Button>
            </>
          }
        />
        <div className={styles.card}>
          <LevelWave level={level} paused={state.paused} />
        </div>
        {warning && (
          <MessageBar intent="warning">
            <MessageBarBody>{warning}</MessageBarBody>
          </MessageBar>
        )}
        <ErrorBar message={state.error} />
        <div className={styles.card}>
          <SegmentStrip heading={stripHeading(state)} chips={segmentChips(state, true)} busy={state.busy} onRetry={(index) => run(() => engine.retry(index))} />
        </div>
        <div className={styles.card}>
          <HintsPanel hints={state.recording?.hints} />
        </div>
        <Text className={styles.footnote}>录音期间请保持窗口在前台；暂停只停采集，不通知服务端。</Text>
      </div>
    </div>
  );
}
