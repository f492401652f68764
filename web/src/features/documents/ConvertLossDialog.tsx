import { useEffect, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text } from '@fluentui/react-components';

export interface ConvertLossDialogProps {
  open: boolean;
  /** Converts again, accepting the loss; the page closes the dialog with its outcome. */
  onConfirm: () => Promise<void>;
  onClose: () => void;
}

/** Asked when a conversion would drop hand edits. */
export function ConvertLossDialog({ open, onConfirm, onClose }: ConvertLossDialogProps) {
  const [busy, setBusy] = useState(false);
  useEffect(() => setBusy(false), [open]);
  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    try {
      await onConfirm();
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog open={open} modalType="alert" onOpenChange={(_e, data) => !data.open && !busy && onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>转换会丢失手动修改</DialogTitle>
          <DialogContent>
            <Text>要素式与叙述式的结构不同，已经手改过的内容不能完整带过去。继续转换吗？</Text>
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={onClose}>
              取消
            </Button>
            <Button appearance="primary" disabled={busy} onClick={() => void confirm()}>
              仍然转换
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
