import { invoke, isDesktopShell } from './shell';

// Inside the shell the system's default handler opens the address; in a plain
// browser a new tab without referrer.
export async function openUrl(url: string): Promise<void> {
  if (isDesktopShell()) {
    await invoke('opener.open_url', { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}

// The shell hands the page's outside links to the opener itself; when the
// system cannot open one, its script raises this event with the failure.
export const OPEN_URL_FAILED_EVENT = 'vemo:open-url-failed';

/** Calls back with the failure of each outside link the shell could not open; the answer stops it. */
export function onOpenUrlFailed(callback: (error: unknown) => void): () => void {
  const listener = (event: Event) => callback((event as CustomEvent<{ error?: unknown } | null>).detail?.error);
  window.addEventListener(OPEN_URL_FAILED_EVENT, listener);
  return () => window.removeEventListener(OPEN_URL_FAILED_EVENT, listener);
}
