import { useState } from 'react';
import { Field, Input } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { FormDialog } from '../../shared/controls/FormDialog';

export const TITLE_MAX = 60;

/** Runs the dialog's request; a failure stays in the dialog with the mapped text. */
function useDialogRequest(failure: string, onClose: () => void) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
      onClose();
    } catch (e) {
      setError(userMessage(e, failure));
      setBusy(false);
    }
  };
  return { busy, error, run };
}

/** "重命名对话": saved only for a trimmed title that is not empty and differs from the current one. */
export function RenameDialog({ current, onSave, onClose }: { current: string; onSave: (title: string) => Promise<void>; onClose: () => void }) {
  const [title, setTitle] = useState(current);
  const { busy, error, run } = useDialogRequest('重命名失败，请重试', onClose);
  const trimmed = title.trim();
  const canSave = trimmed !== '' && trimmed !== current && !busy;
  return (
    <FormDialog
      open
      title="重命名对话"
      busy={busy}
      canSubmit={canSave}
      submitLabel="保存"
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void run(() => onSave(trimmed))}
      onClose={onClose}
    >
      <Field label="标题">
        <Input value={title} maxLength={TITLE_MAX} onChange={(_, d) => setTitle(d.value)} autoFocus />
      </Field>
    </FormDialog>
  );
}

/** Asks before deleting one or several conversations. */
export function DeleteDialog({ titles, onDelete, onClose }: { titles: string[]; onDelete: () => Promise<void>; onClose: () => void }) {
  const { busy, error, run } = useDialogRequest('删除失败，请重试', onClose);
  const heading = titles.length === 1 ? `删除「${titles[0] || '对话'}」？` : `删除选中的 ${titles.length} 个对话？`;
  return (
    <FormDialog
      open
      title={heading}
      busy={busy}
      canSubmit={!busy}
      submitLabel="删除"
      busyLabel="删除中…"
      error={error}
      onSubmit={() => void run(onDelete)}
      onClose={onClose}
    >
      会话与其中的问答记录一并删除，生成中的回答会被停止，不可恢复。
    </FormDialog>
  );
}
