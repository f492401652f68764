import { AppearanceProvider } from '../features/appearance/AppearanceProvider';
import { SessionServicesProvider } from '../features/session/sessionServices';
import { AuthGate } from './AuthGate';
import type { AppServices } from './services';
import { UpdateToasts } from './UpdateToasts';

export function App({ services }: { services: AppServices }) {
  return (
    <AppearanceProvider store={services.appearance}>
      <SessionServicesProvider services={services.session}>
        <AuthGate update={services.update} notifications={services.notifications} appearance={services.appearance} />
      </SessionServicesProvider>
      <UpdateToasts update={services.update} />
    </AppearanceProvider>
  );
}
