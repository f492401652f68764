import { createAppearanceStore } from '../features/appearance/appearanceStore';
import { createSessionServices } from '../features/session/sessionServices';
import { createUpdateStore } from '../features/update/updateStore';
import { createKeyedCache } from '../shared/keyedCache';

/** The app's one instance of each store and service, made at boot. */
export function createAppServices() {
  const cache = createKeyedCache();
  return {
    cache,
    session: createSessionServices({ cache }),
    appearance: createAppearanceStore(),
    update: createUpdateStore(),
  };
}

export type AppServices = ReturnType<typeof createAppServices>;
