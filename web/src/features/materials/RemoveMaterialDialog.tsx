import { useEffect, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle } from '@fluentui/react-components';
import type { MaterialRow } from './materialRows';

export interface RemoveMaterialDialogProps {
  /** The material to remove; the dialog shows while there is one. */
  material: MaterialRow | null;
  /** Runs the removal; its failure is shown by the caller. */
  onRemove: (material: MaterialRow) => Promise<unknown>;
  onClose: () => void;
}

/** The confirmation before a material leaves the case; the folder's file stays. */
export function RemoveMaterialDialog({ material, onRemove, onClose }: RemoveMaterialDialogProps) {
  const [busy, setBusy] = useState(false);
  useEffect(() => setBusy(false), [material]);

  const close = () => {
    if (!busy) onClose();
  };
  const remove = async () => {
    if (!material) return;
    setBusy(true);
    try {
      await onRemove(material);
    } finally {
      setBusy(false);
      onClose();
    }
  };

  return (
    <Dialog open={material !== null} modalType="alert" onOpenChange={(_event, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{material ? `从案件移除「${material.title}」？` : ''}</DialogTitle>
          <DialogContent>移除后 App 与小程序也看不到这份材料；本机文件夹里的文件不受影响。</DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={busy} onClick={close}>
              取消
            </Button>
            <Button appearance="primary" disabled={busy} onClick={() => void remove()}>
              {busy ? '移除中…' : '移除'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
