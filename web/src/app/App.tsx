import { AppearanceProvider } from '../features/appearance/AppearanceProvider';
import { RecordingProvider } from '../features/recording/recordingServices';
import { SessionServicesProvider } from '../features/session/sessionServices';
import { SpeechServicesProvider } from '../features/voice/speechServices';
import { AuthGate } from './AuthGate';
import type { AppServices } from './services';
import { UpdateToasts } from './UpdateToasts';

export function App({ services }: { services: AppServices }) {
  return (
    <AppearanceProvider store={services.appearance}>
      <SessionServicesProvider services={services.session}>
        <SpeechServicesProvider open={services.speech}>
          <RecordingProvider services={services.recording}>
            <AuthGate update={services.update} notifications={services.notifications} appearance={services.appearance} />
          </RecordingProvider>
        </SpeechServicesProvider>
      </SessionServicesProvider>
      <UpdateToasts update={services.update} />
    </AppearanceProvider>
  );
}
