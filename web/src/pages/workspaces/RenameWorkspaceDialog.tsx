import { useEffect, useState } from 'react';
import { Field, Input } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { TITLE_LIMIT, renameStep } from '../../features/workspaces/workspaceForms';
import type { Workspace } from '../../features/workspaces/workspaceModel';
import { FormDialog } from '../../shared/controls/FormDialog';
import { toast } from '../../shared/toast';

export interface RenameWorkspaceDialogProps {
  workspace: Workspace | null;
  workspaces: Pick<CloudApi['main']['workspaces'], 'update'>;
  onClose: () => void;
  onRenamed: () => void;
}

/** 重命名工作区: an unchanged title just closes, without a request. */
export function RenameWorkspaceDialog({ workspace, workspaces, onClose, onRenamed }: RenameWorkspaceDialogProps) {
  const [title, setTitle] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setTitle(workspace?.title ?? '');
    setError(null);
    setBusy(false);
  }, [workspace]);

  const current = workspace?.title ?? '';
  const step = renameStep(current, title);

  const save = async () => {
    if (!workspace) return;
    if (step.kind === 'refuse') {
      setError(step.message);
      return;
    }
    if (step.kind === 'close') {
      onClose();
      return;
    }
    setBusy(true);
    setError(null);
    try {
      await workspaces.update(workspace.id, { title: step.title, version: workspace.version });
      setBusy(false);
      toast.success('已重命名');
      onClose();
      onRenamed();
    } catch (failure) {
      setBusy(false);
      setError(userMessage(failure, '重命名失败'));
    }
  };

  return (
    <FormDialog
      open={workspace !== null}
      title="重命名工作区"
      busy={busy}
      canSubmit={!busy && step.kind === 'send'}
      // Enter still runs: an unchanged title closes, an empty one is refused.
      canEnter={!busy}
      submitLabel="保存"
      busyLabel="保存中…"
      error={error ?? (step.kind === 'refuse' ? step.message : null)}
      onSubmit={() => void save()}
      onClose={onClose}
    >
      <Field label="标题" required>
        <Input value={title} maxLength={TITLE_LIMIT} onChange={(_e, data) => setTitle(data.value)} />
      </Field>
    </FormDialog>
  );
}
