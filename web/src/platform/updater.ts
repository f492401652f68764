import { invoke, listen } from './shell';

// An update the shell's updater found in its manifest.
export interface AvailableUpdate {
  version: string;
  notes: string | null;
  date: string | null;
}

export type UpdaterEvent =
  | { event: 'Started'; contentLength: number | null }
  | { event: 'Progress'; chunkLength: number }
  | { event: 'Finished' };

// The newer version on offer, or null when this program is current. The shell gives
// up after timeoutMs.
export async function checkForUpdate(timeoutMs: number): Promise<AvailableUpdate | null> {
  const answer = await invoke<Partial<AvailableUpdate> | null>('updater.check', { timeoutMs });
  if (answer === null || answer === undefined) return null;
  return {
    version: String(answer.version),
    notes: typeof answer.notes === 'string' ? answer.notes : null,
    date: typeof answer.date === 'string' ? answer.date : null,
  };
}

// Downloads, verifies and installs the update the last check found, reporting progress.
export async function downloadAndInstall(onEvent: (event: UpdaterEvent) => void): Promise<void> {
  const unlisten = listen('updater', (payload) => onEvent(payload as UpdaterEvent));
  try {
    await invoke('updater.download_and_install', {});
  } finally {
    unlisten();
  }
}
