import type { ReactNode } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogTitle } from '@fluentui/react-components';
import { FormDialogSurface, SubmitButton } from './DialogForm';
import { ErrorBar } from './ErrorBar';

export interface FormDialogProps {
  open: boolean;
  title: string;
  /** A request runs: the dialog cannot be dismissed and the submit button shows `busyLabel`. */
  busy: boolean;
  canSubmit: boolean;
  /** Whether Enter runs `onSubmit`; by default only when the button may. */
  canEnter?: boolean;
  submitLabel: string;
  busyLabel: string;
  error: string | null;
  onSubmit: () => void;
  onClose: () => void;
  contentClassName?: string;
  children: ReactNode;
}

/** A modal form: title, fields, the request's error, then 取消 and the submit button. */
export function FormDialog({
  open,
  title,
  busy,
  canSubmit,
  canEnter = canSubmit,
  submitLabel,
  busyLabel,
  error,
  onSubmit,
  onClose,
  contentClassName,
  children,
}: FormDialogProps) {
  return (
    <Dialog
      open={open}
      modalType="modal"
      onOpenChange={(_event, data) => {
        // While the request runs the dialog stays; its outcome decides what happens next.
        if (!data.open && !busy) onClose();
      }}
    >
      <FormDialogSurface onSubmit={onSubmit} disabled={!canEnter}>
        <DialogBody>
          <DialogTitle>{title}</DialogTitle>
          <DialogContent className={contentClassName}>
            {children}
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={busy} onClick={onClose}>
              取消
            </Button>
            <SubmitButton disabled={!canSubmit}>{busy ? busyLabel : submitLabel}</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
