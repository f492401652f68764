// The test build's page: the client's facility modules, exposed for window tests that
// drive the desktop program. Built only with `vite build --mode e2e`.
import { createAppServices } from '../app/services';
import { apiTransport } from '../cloud/apiTransport';
import { apiBaseUrl, createCloudApi } from '../cloud/cloudApi';
import { platformFetch } from '../cloud/platformFetch';
import { appVersion } from '../platform/appInfo';
import { saveCaseFile } from '../platform/caseBridge';
import { restartApp } from '../platform/process';
import { connectSocket, speechStreamUrl } from '../platform/socket';
import { checkForUpdate, downloadAndInstall } from '../platform/updater';

const services = createAppServices();
const sessionStore = services.session.session;

const harness = {
  platformFetch,
  apiTransport,
  sessionStore,
  /** A client on the page's session, aimed at the given address. */
  createCloudApi: (baseUrl?: string) => createCloudApi(sessionStore, baseUrl),
  connectSocket,
  speechStreamUrl: () => speechStreamUrl(apiBaseUrl()),
  checkForUpdate,
  downloadAndInstall,
  restartApp,
  appVersion,
  saveCaseFile,
  updateStore: services.update,
};

declare global {
  interface Window {
    __VEMO_HARNESS__?: typeof harness;
  }
}

window.__VEMO_HARNESS__ = harness;
