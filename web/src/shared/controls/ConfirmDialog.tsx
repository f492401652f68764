import { useEffect, useRef, useState, type ReactNode } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle } from '@fluentui/react-components';
import { useFocusOnOpen } from './useFocusOnOpen';

export interface ConfirmDialogProps<T> {
  /** What the confirmation is about; the dialog shows while there is one. */
  subject: T | null;
  title: string;
  children: ReactNode;
  confirmLabel: string;
  busyLabel: string;
  /** Resolves to true when the dialog may close. */
  onConfirm: (subject: T) => Promise<boolean>;
  onClose: () => void;
  contentClassName?: string;
}

/** An alert-type confirmation with its action focused; it cannot be dismissed while the action runs. */
export function ConfirmDialog<T>({ subject, title, children, confirmLabel, busyLabel, onConfirm, onClose, contentClassName }: ConfirmDialogProps<T>) {
  const [busy, setBusy] = useState(false);
  const confirm = useRef<HTMLButtonElement>(null);
  useFocusOnOpen(subject !== null, confirm);
  useEffect(() => setBusy(false), [subject]);

  const close = () => {
    if (!busy) onClose();
  };
  const run = async () => {
    if (subject === null || busy) return;
    setBusy(true);
    const done = await onConfirm(subject);
    setBusy(false);
    if (done) onClose();
  };

  return (
    <Dialog open={subject !== null} modalType="alert" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{title}</DialogTitle>
          <DialogContent className={contentClassName}>{children}</DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <Button ref={confirm} appearance="primary" disabled={busy} onClick={() => void run()}>
              {busy ? busyLabel : confirmLabel}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
