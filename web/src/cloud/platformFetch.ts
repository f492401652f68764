import { isDesktopShell } from '../platform/shell';
import { shellFetch } from '../platform/shellHttp';
import { debugHttpEnabled, loggedFetch } from './debugHttp';

// Every cloud request of the page: the shell's HTTP facility inside the desktop
// shell, the page's own fetch in a plain browser.
export function platformFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
  const send = () => (isDesktopShell() ? shellFetch(input, init) : globalThis.fetch(input, init));
  if (!debugHttpEnabled()) return send();
  return loggedFetch(input, init, send);
}
