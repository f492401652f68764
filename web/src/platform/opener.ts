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
