import type { UpdateStore } from '../features/update/updateStore';
import { isDesktopShell } from '../platform/shell';

export const FIRST_CHECK_MS = 8_000;
export const CHECK_EVERY_MS = 14_400_000;

/** Inside the shell: a check soon after start, then every four hours, for the page's whole life. */
export function scheduleUpdateChecks(update: UpdateStore): void {
  if (!isDesktopShell()) return;
  setTimeout(() => {
    void update.check();
    setInterval(() => void update.check(), CHECK_EVERY_MS);
  }, FIRST_CHECK_MS);
}
