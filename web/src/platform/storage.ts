// Local storage may be full or blocked; a read then finds nothing and a write is lost, and the page goes on.

export interface KeyValueStorage {
  read(key: string): string | null;
  /** Stores `value`, or removes the key for null. */
  write(key: string, value: string | null): void;
}

export function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(key: string, value: string | null): void {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // ignored on purpose
  }
}

export const localStorageKeys: KeyValueStorage = { read: readStorage, write: writeStorage };
