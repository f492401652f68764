// The only module that touches the desktop shell's script object.

export interface VemoShell {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
  listen?(channel: string, callback: (payload: unknown) => void): () => void;
}

declare global {
  interface Window {
    __VEMO_SHELL__?: VemoShell;
  }
}

function currentShell(): VemoShell | undefined {
  if (typeof window === 'undefined') return undefined;
  return window.__VEMO_SHELL__ ?? undefined;
}

// Read afresh on every call: the shell injects its object before the page runs,
// and tests switch modes at run time.
export function isDesktopShell(): boolean {
  return currentShell() !== undefined;
}

export const NOT_IN_SHELL = '浏览器模式不支持此操作，请在桌面端使用';

// Resolves with the shell's reply; rejects with the shell's failure value as given
// (a plain string for bridge failures and refusals).
export async function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const shell = currentShell();
  if (!shell) throw NOT_IN_SHELL;
  return (await shell.invoke(name, args)) as T;
}

// Subscribes to one of the shell's push channels; the answer stops the subscription.
export function listen(channel: string, callback: (payload: unknown) => void): () => void {
  const shell = currentShell();
  if (!shell?.listen) throw NOT_IN_SHELL;
  return shell.listen(channel, callback);
}
