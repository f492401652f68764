import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installOpenFailureToasts } from '../features/session/LegalLinks';
import { isDesktopShell } from '../platform/shell';
import { App } from './App';
import { installFatalErrorBanner } from './fatalErrorBanner';
import { createAppServices } from './services';
import { scheduleUpdateChecks } from './updateChecks';
import { installWindowDrag } from './windowDrag';

/** Mounts the application into the page, once, when the main bundle runs. */
export function boot(): void {
  const mount = document.getElementById('root');
  if (!mount) throw new Error('未找到应用挂载节点');

  installFatalErrorBanner();

  // The style sheet leaves room for the title-bar overlay of the macOS shell.
  if (isDesktopShell() && /Mac|iPhone|iPad/.test(navigator.platform)) {
    document.documentElement.dataset.shell = 'macos';
  }

  installWindowDrag();
  installOpenFailureToasts();

  const services = createAppServices();
  scheduleUpdateChecks(services.update);
  createRoot(mount).render(
    <StrictMode>
      <App services={services} />
    </StrictMode>,
  );
}
