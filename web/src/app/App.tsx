import { AppearanceProvider } from '../features/appearance/AppearanceProvider';
import { AuthGate } from './AuthGate';

export function App() {
  return (
    <AppearanceProvider>
      <AuthGate />
    </AppearanceProvider>
  );
}
