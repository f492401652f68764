import { createContext, useContext, type ReactNode } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { Store } from '../../shared/store';
import { createUploader } from '../../shared/upload/uploads';
import { createChunkStore } from './chunkStore';
import { createRecordingEngine } from './recordingEngine';
import type { RecordingEngine, RecordingSessionState } from './recordingTypes';
import { startSegmentingRecorder } from './segmentingRecorder';

export interface RecordingServices {
  engine: RecordingEngine;
  state: Store<RecordingSessionState>;
  /** Deletes a pending recording (not the engine's current one) in the cloud and its chunks on this computer. */
  discardRecording: (recordingId: string) => Promise<void>;
}

export interface RecordingServiceDeps {
  api: CloudApi;
  /** The session, watched so that signing out ends the recording session. */
  session: { subscribe(listener: (state: { token: string | null }) => void): () => void };
}

/** The app's one recording engine: its session store outlives the recording view. */
export function createRecordingServices({ api, session }: RecordingServiceDeps): RecordingServices {
  const uploader = createUploader(api.main.files);
  const chunks = createChunkStore();
  const services = createRecordingEngine({
    api: api.main.intakeRecordings,
    uploadSegment: uploader.uploadRecordingSegment,
    chunks,
    startRecorder: (options) => startSegmentingRecorder(options),
    message: userMessage,
  });
  session.subscribe((state) => {
    if (state.token === null) services.engine.reset();
  });
  return {
    ...services,
    async discardRecording(recordingId) {
      await api.main.intakeRecordings.discard(recordingId);
      await chunks.deleteRecording(recordingId).catch(() => {});
    },
  };
}

const RecordingContext = createContext<RecordingServices | null>(null);

export function RecordingProvider({ services, children }: { services: RecordingServices; children: ReactNode }) {
  return <RecordingContext.Provider value={services}>{children}</RecordingContext.Provider>;
}

export function useRecording(): RecordingServices {
  const services = useContext(RecordingContext);
  if (!services) throw new Error('useRecording outside RecordingProvider');
  return services;
}
