import { useEffect, useRef, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text } from '@fluentui/react-components';
import type { DocumentListRecord } from '@vemo/norvane-api';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';

export interface DeleteDocumentDialogProps {
  /** The document to delete; the dialog shows while there is one. */
  document: DocumentListRecord | null;
  /** True when the dialog may close (a failure is shown above the list). */
  onDelete: (document: DocumentListRecord) => Promise<boolean>;
  onClose: () => void;
}

/** The confirmation before a document and its versions go; it cannot be dismissed while the call runs. */
export function DeleteDocumentDialog({ document, onDelete, onClose }: DeleteDocumentDialogProps) {
  const [busy, setBusy] = useState(false);
  const confirm = useRef<HTMLButtonElement>(null);
  useFocusOnOpen(document !== null, confirm);
  useEffect(() => setBusy(false), [document]);

  const close = () => {
    if (!busy) onClose();
  };
  const remove = async () => {
    if (!document || busy) return;
    setBusy(true);
    const done = await onDelete(document);
    setBusy(false);
    if (done) onClose();
  };

  return (
    <Dialog open={document !== null} modalType="alert" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{`删除「${document?.title || '文书'}」？`}</DialogTitle>
          <DialogContent>
            <Text>文书及其全部版本一并删除，不可恢复。</Text>
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <Button ref={confirm} appearance="primary" disabled={busy} onClick={() => void remove()}>
              {busy ? '删除中…' : '删除'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
