import { AppearanceProvider } from '../features/appearance/AppearanceProvider';
import { SessionServicesProvider } from '../features/session/sessionServices';
import { AuthGate } from './AuthGate';
import type { AppServices } from './services';

export function App({ services }: { services: AppServices }) {
  return (
    <AppearanceProvider store={services.appearance}>
      <SessionServicesProvider services={services.session}>
        <AuthGate navigation={services.navigation} />
      </SessionServicesProvider>
    </AppearanceProvider>
  );
}
