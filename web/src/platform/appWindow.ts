import { invoke, isDesktopShell } from './shell';

// Window moves belong to the shell; a plain browser leaves its window alone.
export async function startDragging(): Promise<void> {
  if (isDesktopShell()) await invoke('window.start_dragging', {});
}

export async function toggleMaximize(): Promise<void> {
  if (isDesktopShell()) await invoke('window.toggle_maximize', {});
}
