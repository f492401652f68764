import { useCallback, useEffect, useState, type ReactNode } from 'react';

/** What a dialog hands its voice-fill control: where the spoken text goes, and whether any field was filled. */
export interface VoiceFillHost {
  onText: (text: string) => void;
  filled: boolean;
}

/** The voice-fill control a page gives a dialog (dialogs cannot reach the dictation themselves). */
export type VoiceFillSlot = (host: VoiceFillHost) => ReactNode;

/**
 * The fields a dialog filled by voice: a new voice result replaces the set, editing a field removes it,
 * and opening the dialog clears it. `mark(key)` gives the field's attributes.
 */
export function useVoiceFilled<K extends string>(open: boolean) {
  const [filled, setFilled] = useState<ReadonlySet<K>>(() => new Set());
  useEffect(() => {
    if (open) setFilled(new Set());
  }, [open]);
  const replace = useCallback((keys: Iterable<K>) => setFilled(new Set(keys)), []);
  const edited = useCallback(
    (key: K) =>
      setFilled((current) => {
        if (!current.has(key)) return current;
        const next = new Set(current);
        next.delete(key);
        return next;
      }),
    [],
  );
  const mark = (key: K) => (filled.has(key) ? { 'data-voice-filled': 'true' } : {});
  return { filled, any: filled.size > 0, replace, edited, mark };
}
