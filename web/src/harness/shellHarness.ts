// The test build's page: the client's facility modules, exposed for window tests that
// drive the desktop program. Built only with `vite build --mode e2e`.
import { apiTransport } from '../cloud/apiTransport';
import { createCloudApi } from '../cloud/cloudApi';
import { platformFetch } from '../cloud/platformFetch';
import { sessionStore } from '../features/session/sessionStore';
import { updateStore } from '../features/update/updateStore';
import { appVersion } from '../platform/appInfo';
import { restartApp } from '../platform/process';
import { connectSocket, speechStreamUrl } from '../platform/socket';
import { checkForUpdate, downloadAndInstall } from '../platform/updater';

const harness = {
  platformFetch,
  apiTransport,
  sessionStore,
  createCloudApi,
  connectSocket,
  speechStreamUrl,
  checkForUpdate,
  downloadAndInstall,
  restartApp,
  appVersion,
  updateStore,
};

declare global {
  interface Window {
    __VEMO_HARNESS__?: typeof harness;
  }
}

window.__VEMO_HARNESS__ = harness;
