import { version as webClientVersion } from '../../package.json';
import { invoke, isDesktopShell } from './shell';

// The shell's application version; outside it the web client's own package version.
export async function appVersion(): Promise<string> {
  if (!isDesktopShell()) return webClientVersion;
  return String(await invoke<unknown>('app.version', {}));
}
