import { useCallback, useEffect, useRef, useState } from 'react';
import { newUuid } from '../../platform/newUuid';
import { UPLOAD_REFUSED } from '../../shared/upload/formatTable';

export const MAX_FILES = 10;
export const ACCEPTED_TYPES = '.pdf,.jpg,.jpeg,.png,application/pdf,image/jpeg,image/png';

export interface Attachment {
  key: string;
  name: string;
  file: File;
  fileId: string | null;
  error: string | null;
}

export const isUploading = (a: Attachment) => a.fileId === null && a.error === null;

/** As many picked files as still fit beside what is attached and referenced; `cut` when some were left out. */
export function takeFiles<T>(picked: readonly T[], alreadyUsed: number, max = MAX_FILES): { taken: T[]; cut: boolean } {
  const room = Math.max(0, max - alreadyUsed);
  return { taken: picked.slice(0, room), cut: picked.length > room };
}

/** The file ids a question carries: references first, then uploaded attachments, each once. */
export function sendFileIds(referenceIds: readonly string[], attachments: readonly Attachment[]): string[] {
  const ids = [...referenceIds, ...attachments.map((a) => a.fileId).filter((id): id is string => id !== null)];
  return [...new Set(ids)];
}

/** The composer's attachments, each uploaded as soon as it is picked. */
export function useAttachments(upload: (file: File) => Promise<string>) {
  const [items, setItems] = useState<Attachment[]>([]);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const patch = useCallback((key: string, fields: Partial<Attachment>) => {
    if (live.current) setItems((list) => list.map((a) => (a.key === key ? { ...a, ...fields } : a)));
  }, []);

  const start = useCallback(
    (item: Attachment) => {
      upload(item.file).then(
        (fileId) => patch(item.key, { fileId, error: null }),
        (error: unknown) => patch(item.key, { error: error instanceof Error && error.message ? error.message : UPLOAD_REFUSED }),
      );
    },
    [upload, patch],
  );

  return {
    items,
    add(files: File[]) {
      const added = files.map((file) => ({ key: newUuid(), name: file.name, file, fileId: null, error: null }));
      setItems((list) => [...list, ...added]);
      added.forEach(start);
    },
    retry(key: string) {
      const item = items.find((a) => a.key === key);
      if (!item) return;
      patch(key, { error: null, fileId: null });
      start(item);
    },
    remove: (key: string) => setItems((list) => list.filter((a) => a.key !== key)),
    clear: () => setItems([]),
  };
}
