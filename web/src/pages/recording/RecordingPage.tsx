import { useMemo } from 'react';
import { useRecording } from '../../features/recording/recordingServices';
import { RecordingView } from '../../features/recording/RecordingView';
import { useSessionServices } from '../../features/session/sessionServices';
import { useStore } from '../../shared/store';
import type { PageProps } from '../../frame/pageProps';

/** 录音: the app's recording engine shown by its phase, recording into a new case or one of the snapshot's. */
export function RecordingPage({ frame }: PageProps) {
  const { engine, state, discardRecording } = useRecording();
  const { api } = useSessionServices();
  const snapshot = useStore(frame.snapshot.state, (s) => s.snapshot);
  const cases = useMemo(() => snapshot.cases.filter((item) => item.id !== '').map((item) => ({ id: item.id, name: item.name })), [snapshot.cases]);
  const pending = useMemo(
    () => ({
      list: api.main.intakeRecordings.list,
      localRecordingIds: () => engine.localRecordingIds(),
      discard: discardRecording,
    }),
    [api, engine, discardRecording],
  );
  return (
    <RecordingView
      engine={engine}
      session={state}
      cases={cases}
      pending={pending}
      main={api.main}
      tracks={snapshot.tracks}
      openCase={(matterId) => void frame.openCaseById(matterId)}
    />
  );
}
