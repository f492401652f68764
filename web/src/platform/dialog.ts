import { invoke, isDesktopShell } from './shell';

export interface OpenDialogOptions {
  title: string;
  directory: boolean;
  multiple: boolean;
}

// The chosen path, or null when the user cancels; a plain browser has no native
// dialog and answers as cancelled.
export async function openDialog(options: OpenDialogOptions): Promise<string | null> {
  if (!isDesktopShell()) return null;
  const answer = await invoke<unknown>('dialog.open', {
    title: options.title,
    directory: options.directory,
    multiple: options.multiple,
  });
  return typeof answer === 'string' ? answer : null;
}
