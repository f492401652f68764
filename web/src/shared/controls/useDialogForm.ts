import { useEffect, useEffectEvent, useState } from 'react';

export interface DialogFormOptions<F, B> {
  open: boolean;
  /** The form a dialog starts from each time it opens. */
  initial: () => F;
  isValid: (form: F) => boolean;
  toBody: (form: F) => B;
  /** Resolves to true when saved; the dialog then closes. */
  onSave: (body: B) => Promise<boolean>;
  onClose: () => void;
}

/**
 * The state of a dialog that edits one form and saves it: reset on every opening, save enabled when valid and
 * idle, no closing while the save runs, closed after a successful save.
 */
export function useDialogForm<F, B>({ open, initial, isValid, toBody, onSave, onClose }: DialogFormOptions<F, B>) {
  const [form, setForm] = useState<F>(initial);
  const [saving, setSaving] = useState(false);

  // `initial` is read when the dialog opens; the caller passes a new function on every render.
  const reset = useEffectEvent(() => {
    setForm(initial());
    setSaving(false);
  });
  useEffect(() => {
    if (open) reset();
  }, [open]);

  const canSave = !saving && isValid(form);
  return {
    form,
    saving,
    canSave,
    set: (fields: Partial<F>) => setForm((current) => ({ ...current, ...fields })),
    close: () => {
      if (!saving) onClose();
    },
    async save() {
      if (!canSave) return;
      setSaving(true);
      const saved = await onSave(toBody(form));
      setSaving(false);
      if (saved) onClose();
    },
  };
}
