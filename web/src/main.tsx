import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { installFatalErrorBanner } from './app/fatalErrorBanner';
import { isDesktopShell } from './platform/shell';
import './app/app.css';

const mount = document.getElementById('root');
if (!mount) throw new Error('未找到应用挂载节点');

installFatalErrorBanner();

// The style sheet leaves room for the title-bar overlay of the macOS shell.
if (isDesktopShell() && /Mac|iPhone|iPad/.test(navigator.platform)) {
  document.documentElement.dataset.shell = 'macos';
}

createRoot(mount).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
