import type { ReactNode } from 'react';
import { makeStyles } from '@fluentui/react-components';
import type { VoiceFillSlot } from '../hooks/useVoiceFilled';
import { dialogStackStyle } from './dialogStyles';
import { FormDialog } from './FormDialog';

const useStyles = makeStyles({
  fields: dialogStackStyle,
});

/** What a page hands a dialog that creates or edits one record. */
export interface SaveDialogProps<B> {
  open: boolean;
  /** The last failed write: the dialog stays open and shows it. */
  error: string | null;
  /** Resolves to true when saved; the dialog then closes. */
  onSave: (body: B) => Promise<boolean>;
  onClose: () => void;
  /** "说一段", where the page offers dictation. */
  voice?: VoiceFillSlot;
}

/** The part of `useDialogForm`'s state the dialog's frame reads. */
export interface SaveDialogState {
  saving: boolean;
  canSave: boolean;
  save: () => Promise<void>;
  close: () => void;
}

export interface SaveDialogFrameProps {
  open: boolean;
  title: string;
  error: string | null;
  dialog: SaveDialogState;
  children: ReactNode;
}

/** A record's dialog: its fields in one column, the write's error, 取消 and 保存. */
export function SaveDialog({ open, title, error, dialog, children }: SaveDialogFrameProps) {
  const styles = useStyles();
  return (
    <FormDialog
      open={open}
      title={title}
      busy={dialog.saving}
      canSubmit={dialog.canSave}
      submitLabel="保存"
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void dialog.save()}
      onClose={dialog.close}
      contentClassName={styles.fields}
    >
      {children}
    </FormDialog>
  );
}
