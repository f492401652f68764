import { Text } from '@fluentui/react-components';
import type { DocumentListRecord } from '@vemo/norvane-api';
import { ConfirmDialog } from '../../shared/controls/ConfirmDialog';

export interface DeleteDocumentDialogProps {
  /** The document to delete; the dialog shows while there is one. */
  document: DocumentListRecord | null;
  /** True when the dialog may close (a failure is shown above the list). */
  onDelete: (document: DocumentListRecord) => Promise<boolean>;
  onClose: () => void;
}

/** The confirmation before a document and its versions go; it cannot be dismissed while the call runs. */
export function DeleteDocumentDialog({ document, onDelete, onClose }: DeleteDocumentDialogProps) {
  return (
    <ConfirmDialog subject={document} title={`删除「${document?.title || '文书'}」？`} confirmLabel="删除" busyLabel="删除中…" onConfirm={onDelete} onClose={onClose}>
      <Text>文书及其全部版本一并删除，不可恢复。</Text>
    </ConfirmDialog>
  );
}
