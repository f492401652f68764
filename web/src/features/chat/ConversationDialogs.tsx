import { useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Field, Input } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { DialogForm } from '../../shared/controls/DialogForm';
import { ErrorBar } from '../../shared/controls/ErrorBar';

export const TITLE_MAX = 60;

/** "重命名对话": saved only for a trimmed title that is not empty and differs; a failure keeps the dialog open. */
export function RenameDialog({ current, onSave, onClose }: { current: string; onSave: (title: string) => Promise<void>; onClose: () => void }) {
  const [title, setTitle] = useState(current);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const trimmed = title.trim();
  const canSave = trimmed !== '' && trimmed !== current && !busy;
  const save = async () => {
    if (!canSave) return;
    setBusy(true);
    setError(null);
    try {
      await onSave(trimmed);
      onClose();
    } catch (e) {
      setError(userMessage(e, '重命名失败，请重试'));
      setBusy(false);
    }
  };
  return (
    <Dialog open onOpenChange={(_, d) => !d.open && onClose()}>
      <DialogSurface>
        <DialogForm onSubmit={() => void save()} disabled={!canSave}>
          <DialogBody>
            <DialogTitle>重命名对话</DialogTitle>
            <DialogContent>
              <Field label="标题">
                <Input value={title} maxLength={TITLE_MAX} onChange={(_, d) => setTitle(d.value)} autoFocus />
              </Field>
              <ErrorBar message={error} />
            </DialogContent>
            <DialogActions>
              <Button onClick={onClose}>取消</Button>
              <Button type="submit" appearance="primary" disabled={!canSave}>
                保存
              </Button>
            </DialogActions>
          </DialogBody>
        </DialogForm>
      </DialogSurface>
    </Dialog>
  );
}

/** Asks before deleting one or several conversations; a failure stays in the dialog. */
export function DeleteDialog({ titles, onDelete, onClose }: { titles: string[]; onDelete: () => Promise<void>; onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const heading = titles.length === 1 ? `删除「${titles[0] || '对话'}」？` : `删除选中的 ${titles.length} 个对话？`;
  const confirm = async () => {
    setBusy(true);
    setError(null);
    try {
      await onDelete();
      onClose();
    } catch (e) {
      setError(userMessage(e, '删除失败，请重试'));
      setBusy(false);
    }
  };
  return (
    <Dialog open onOpenChange={(_, d) => !d.open && !busy && onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{heading}</DialogTitle>
          <DialogContent>
            会话与其中的问答记录一并删除，生成中的回答会被停止，不可恢复。
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button onClick={onClose} disabled={busy}>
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
