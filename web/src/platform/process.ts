import { invoke } from './shell';

// Starts the program anew; the page goes with the old process, so this never resolves
// on success.
export async function restartApp(): Promise<void> {
  await invoke('process.restart', {});
}
