import { useEffect, useRef, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text } from '@fluentui/react-components';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import type { Party } from './parties';

export interface DeletePartyDialogProps {
  /** The party to delete; the dialog shows while there is one. */
  party: Party | null;
  error: string | null;
  onDelete: (party: Party) => Promise<boolean>;
  onClose: () => void;
}

/** The confirmation before a party leaves the case; it cannot be dismissed while the call runs. */
export function DeletePartyDialog({ party, error, onDelete, onClose }: DeletePartyDialogProps) {
  const [busy, setBusy] = useState(false);
  const confirm = useRef<HTMLButtonElement>(null);
  useFocusOnOpen(party !== null, confirm);
  useEffect(() => setBusy(false), [party]);

  const close = () => {
    if (!busy) onClose();
  };
  const remove = async () => {
    if (!party || busy) return;
    setBusy(true);
    const removed = await onDelete(party);
    setBusy(false);
    if (removed) onClose();
  };

  return (
    <Dialog open={party !== null} modalType="alert" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>删除「{party?.name}」？</DialogTitle>
          <DialogContent>
            <Text>从本案当事人里移除；已生成的文书不受影响。</Text>
            <ErrorBar message={error} />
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
