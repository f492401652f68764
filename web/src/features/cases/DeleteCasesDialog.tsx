import { useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle } from '@fluentui/react-components';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import type { CaseItem } from './caseListSnapshot';
import { deleteTitle } from './deleteCases';

export interface DeleteCasesDialogProps {
  /** The cases to delete; the dialog shows while there are any. */
  items: CaseItem[];
  /** Runs the deletion; a rejection's text is shown in the dialog. */
  onDelete: (items: CaseItem[]) => Promise<void>;
  describe: (error: unknown) => string;
  onClose: () => void;
}

/** The confirmation of deleting cases from the list; it cannot be closed while the deletion runs. */
export function DeleteCasesDialog({ items, onDelete, describe, onClose }: DeleteCasesDialogProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const open = items.length > 0;

  const close = () => {
    if (busy) return;
    setError(null);
    onClose();
  };

  const confirm = async () => {
    setBusy(true);
    setError(null);
    try {
      await onDelete(items);
      setBusy(false);
      onClose();
    } catch (failure) {
      setBusy(false);
      setError(describe(failure));
    }
  };

  return (
    <Dialog open={open} modalType="alert" onOpenChange={(_event, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{open ? deleteTitle(items) : ''}</DialogTitle>
          <DialogContent>
            <p>连同任务、事件、提醒与案情草稿一起移入回收站；关联的本机文件夹只解除对应关系，源文件夹不受影响。</p>
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={busy} onClick={close}>
              取消
            </Button>
            <Button appearance="primary" disabled={busy} onClick={() => void confirm()}>
              {busy ? '删除中…' : '删除'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
