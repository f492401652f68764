import { ApiError } from '@vemo/norvane-api';
import { isDesktopShell } from '../platform/shell';
import { debugHttpEnabled, loggedFetch } from './debugHttp';

export const SHELL_HTTP_UNAVAILABLE = '桌面端的网络通道尚未接入，暂时无法连接云端';

// An ApiError, so that the transport passes the text on unchanged.
function shellFetch(): Promise<Response> {
  return Promise.reject(new ApiError({ message: SHELL_HTTP_UNAVAILABLE, status: 0, code: 'NETWORK_ERROR' }));
}

// Every cloud request of the page: the shell's HTTP facility inside the desktop
// shell, the page's own fetch in a plain browser.
export function platformFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const send = () => (isDesktopShell() ? shellFetch() : globalThis.fetch(input, init));
  if (!debugHttpEnabled()) return send();
  return loggedFetch(input, init, send);
}
