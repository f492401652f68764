import { createContext, useContext, type ReactNode } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { apiBaseUrl } from '../../cloud/cloudApi';
import { connectSocket, speechStreamUrl } from '../../platform/socket';
import { startCapture } from './capture';
import { createSpeechSessions, type OpenSpeechSession } from './speechSession';

export interface SpeechServiceDeps {
  api: CloudApi;
  session: { getToken: () => string | null; getTenantId: () => string | null };
}

/** The app's dictation sessions: this session's token and tenant, the cloud's capability, microphone and socket. */
export function createSpeechServices({ api, session }: SpeechServiceDeps): OpenSpeechSession {
  return createSpeechSessions({
    getToken: () => session.getToken(),
    getTenantId: () => session.getTenantId(),
    capabilities: () => api.ai.speechCapabilities(),
    startCapture,
    connect: connectSocket,
    streamUrl: () => speechStreamUrl(apiBaseUrl()),
  });
}

const SpeechContext = createContext<OpenSpeechSession | null>(null);

export function SpeechServicesProvider({ open, children }: { open: OpenSpeechSession; children: ReactNode }) {
  return <SpeechContext.Provider value={open}>{children}</SpeechContext.Provider>;
}

export function useSpeechSessions(): OpenSpeechSession {
  const open = useContext(SpeechContext);
  if (!open) throw new Error('useSpeechSessions outside SpeechServicesProvider');
  return open;
}
