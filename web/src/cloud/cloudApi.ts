import { createApiClient, type CloudApi } from '@vemo/norvane-api';
import { VEMO_API_ORIGIN } from '../deploy';
import { isDesktopShell } from '../platform/shell';
import { apiTransport } from './apiTransport';

// What the cloud client needs from the session; the session store binds itself here
// so that this module does not depend on it.
export interface CloudSession {
  getToken: () => string | null;
  getTenantId: () => string | null;
  onUnauthorized: () => void;
}

const signedOut: CloudSession = {
  getToken: () => null,
  getTenantId: () => null,
  onUnauthorized: () => {},
};

let session: CloudSession = signedOut;

export function bindCloudSession(next: CloudSession): void {
  session = next;
}

// Inside the shell the cloud's own address; in a plain browser the page's origin.
export function apiBaseUrl(): string {
  return isDesktopShell() ? VEMO_API_ORIGIN : '';
}

// A client on the bound session; baseUrl aims it elsewhere than the cloud's address.
export function createCloudApi(baseUrl: string = apiBaseUrl()): CloudApi {
  return createApiClient({
    baseUrl,
    getToken: () => session.getToken(),
    getTenantId: () => session.getTenantId(),
    onUnauthorized: () => session.onUnauthorized(),
    transport: apiTransport,
  });
}

export const cloudApi: CloudApi = createCloudApi();
