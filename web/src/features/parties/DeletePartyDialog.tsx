import { Text } from '@fluentui/react-components';
import { ConfirmDialog } from '../../shared/controls/ConfirmDialog';
import { ErrorBar } from '../../shared/controls/ErrorBar';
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
  return (
    <ConfirmDialog subject={party} title={`删除「${party?.name ?? ''}」？`} confirmLabel="删除" busyLabel="删除中…" onConfirm={onDelete} onClose={onClose}>
      <Text>从本案当事人里移除；已生成的文书不受影响。</Text>
      <ErrorBar message={error} />
    </ConfirmDialog>
  );
}
