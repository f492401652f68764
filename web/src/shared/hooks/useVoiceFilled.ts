import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { useDialogForm, type DialogFormOptions } from '../controls/useDialogForm';
import { toast } from '../toast';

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

/**
 * A form dialog's voice fill: `host` goes to the page's voice control; a heard text is turned into fields by
 * `fill` and merged (with the info toast `nothingHeard` when it found none); `edit` is the dialog's own
 * field change, which takes the field's mark away.
 */
export function useVoiceFill<F extends object>(
  open: boolean,
  set: (fields: Partial<F>) => void,
  fill: (text: string) => Partial<F>,
  nothingHeard: string,
) {
  type K = Extract<keyof F, string>;
  const filled = useVoiceFilled<K>(open);
  const host: VoiceFillHost = {
    onText: (text) => {
      const found = fill(text);
      const keys = Object.keys(found) as K[];
      if (keys.length === 0) {
        toast.info(nothingHeard);
        return;
      }
      set(found);
      filled.replace(keys);
    },
    filled: filled.any,
  };
  const edit = (fields: Partial<F>) => {
    set(fields);
    for (const key of Object.keys(fields) as K[]) filled.edited(key);
  };
  return { host, edit, mark: filled.mark };
}

export interface VoiceDialogFormOptions<F, B> extends DialogFormOptions<F, B> {
  /** The fields a heard text names, read against the form as it stands. */
  fill: (text: string, form: F) => Partial<F>;
  /** The info toast when a heard text names no field. */
  nothingHeard: string;
}

/** `useDialogForm` with the voice fill of its fields: `voice.edit` is the dialog's own field change. */
export function useVoiceDialogForm<F extends object, B>({ fill, nothingHeard, ...options }: VoiceDialogFormOptions<F, B>) {
  const dialog = useDialogForm<F, B>(options);
  const voice = useVoiceFill<F>(options.open, dialog.set, (text) => fill(text, dialog.form), nothingHeard);
  return { ...dialog, voice };
}
