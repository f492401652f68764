import { createAppearanceStore } from '../features/appearance/appearanceStore';
import { createSessionServices } from '../features/session/sessionServices';
import { createNotificationStore } from '../features/notifications/notificationStore';
import { createRecordingServices } from '../features/recording/recordingServices';
import { createUpdateStore } from '../features/update/updateStore';
import { createSpeechServices } from '../features/voice/speechServices';
import { createKeyedCache } from '../shared/keyedCache';

/** The app's one instance of each store and service, made at boot. */
export function createAppServices() {
  const cache = createKeyedCache();
  const session = createSessionServices({ cache });
  return {
    cache,
    session,
    notifications: createNotificationStore({ api: session.api, session: session.session.state }),
    appearance: createAppearanceStore(),
    update: createUpdateStore(),
    speech: createSpeechServices({ api: session.api, session: session.session }),
    recording: createRecordingServices({ api: session.api, session: session.session }),
  };
}

export type AppServices = ReturnType<typeof createAppServices>;
