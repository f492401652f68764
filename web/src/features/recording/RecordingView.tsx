import { useEffect } from 'react';
import { Spinner } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { useStore } from '../../shared/store';
import type { TrackMap } from '../../shared/tracks';
import { RecordingConfirmed } from './RecordingConfirmed';
import { RecordingFailure } from './RecordingFailure';
import { RecordingProcessing } from './RecordingProcessing';
import { RecordingReview } from './RecordingReview';
import type { RecordingViewProps } from './RecordingSession';
import { RecordingSession } from './RecordingSession';
import { RecordingStart, type RecordingStartProps } from './RecordingStart';
import { useRecordingPageStyles } from './recordingStyles';

export interface RecordingViewAllProps extends RecordingViewProps {
  cases: RecordingStartProps['cases'];
  pending: RecordingStartProps['pending'];
  main: CloudApi['main'];
  tracks: TrackMap;
  openCase: (matterId: string) => void;
}

/** The page of the engine's phase; leaving the view clears the engine's error, never the recording. */
export function RecordingView(props: RecordingViewAllProps) {
  const { engine, session } = props;
  const styles = useRecordingPageStyles();
  const phase = useStore(session, (s) => s.phase);
  const confirmed = useStore(session, (s) => s.recording?.status === 'confirmed');
  useEffect(() => () => engine.clearError(), [engine]);

  switch (phase) {
    case 'idle':
      return <RecordingStart engine={engine} session={session} cases={props.cases} pending={props.pending} />;
    case 'starting':
      return (
        <div className={styles.centre}>
          <Spinner label="正在准备…" />
        </div>
      );
    case 'recording':
      return <RecordingSession engine={engine} session={session} />;
    case 'uploading':
    case 'processing':
      return <RecordingProcessing engine={engine} session={session} />;
    case 'failed':
      return <RecordingFailure engine={engine} session={session} />;
    case 'ready':
      return confirmed ? (
        <RecordingConfirmed engine={engine} session={session} onOpenCase={props.openCase} />
      ) : (
        <RecordingReview engine={engine} session={session} main={props.main} tracks={props.tracks} onCreated={props.openCase} />
      );
  }
}
