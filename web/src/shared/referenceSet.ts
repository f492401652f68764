import { createStore } from './store';

/** A case material the chat reads first (重点参考). */
export interface ReferenceItem {
  fileId: string;
  title: string;
  category: string;
}

export const MAX_REFERENCES = 10;
export const REFERENCES_FULL = `重点参考最多 ${MAX_REFERENCES} 份`;

/**
 * One open case's key references: ordered, without duplicates, at most ten. The dossier navigation and the
 * case chat's composer share it.
 */
export function createReferenceSet() {
  const items = createStore<ReferenceItem[]>([]);
  const has = (fileId: string) => items.get().some((item) => item.fileId === fileId);
  return {
    items,
    has,
    /** False when the set is full; adding a member already present changes nothing. */
    add(item: ReferenceItem): boolean {
      if (has(item.fileId)) return true;
      if (items.get().length >= MAX_REFERENCES) return false;
      items.set((current) => [...current, item]);
      return true;
    },
    remove(fileId: string): void {
      items.set((current) => current.filter((item) => item.fileId !== fileId));
    },
    /** Removes a member, or adds one; false when an addition was refused. */
    toggle(item: ReferenceItem): boolean {
      if (has(item.fileId)) {
        items.set((current) => current.filter((entry) => entry.fileId !== item.fileId));
        return true;
      }
      return this.add(item);
    },
    clear(): void {
      items.set([]);
    },
  };
}

export type ReferenceSet = ReturnType<typeof createReferenceSet>;
