import { createApiClient, type CloudApi } from '@vemo/norvane-api';
import { apiOrigin } from '../deploy';
import { isDesktopShell } from '../platform/shell';
import { apiTransport } from './apiTransport';

// What the cloud client needs from the session, asked afresh at every call so that a sign-in or a tenant
// switch applies to the next call.
export interface CloudSession {
  getToken: () => string | null;
  getTenantId: () => string | null;
  /** A 401 to an authenticated request: the session ends here. */
  signOutLocally: () => void;
}

// Inside the shell the cloud's own address; in a plain browser the page's origin.
export function apiBaseUrl(): string {
  return isDesktopShell() ? apiOrigin() : '';
}

/** The page's cloud client on a session; baseUrl aims it elsewhere than the cloud's address. */
export function createCloudApi(session: CloudSession, baseUrl: string = apiBaseUrl()): CloudApi {
  return createApiClient({
    baseUrl,
    getToken: () => session.getToken(),
    getTenantId: () => session.getTenantId(),
    onUnauthorized: () => session.signOutLocally(),
    transport: apiTransport,
  });
}
