import { useEffect, useEffectEvent, useState } from 'react';
import { Field, Input } from '@fluentui/react-components';
import { FormDialog } from '../../shared/controls/FormDialog';

export interface RenameDocumentDialogProps {
  open: boolean;
  title: string;
  /** True when renamed: only then does the dialog close. */
  onRename: (title: string) => Promise<boolean>;
  onClose: () => void;
}

export function RenameDocumentDialog({ open, title, onRename, onClose }: RenameDocumentDialogProps) {
  const [value, setValue] = useState(title);
  const [busy, setBusy] = useState(false);
  // Starts from the title current when the dialog opens, not from later changes while typing.
  const reset = useEffectEvent(() => {
    setValue(title);
    setBusy(false);
  });
  useEffect(() => {
    if (open) reset();
  }, [open]);

  const trimmed = value.trim();
  const submit = async () => {
    if (busy || trimmed === '') return;
    setBusy(true);
    const renamed = await onRename(trimmed);
    setBusy(false);
    if (renamed) onClose();
  };

  return (
    <FormDialog
      open={open}
      title="重命名文书"
      busy={busy}
      canSubmit={!busy && trimmed !== ''}
      submitLabel="保存"
      busyLabel="保存中…"
      error={null}
      onSubmit={() => void submit()}
      onClose={onClose}
    >
      <Field label="文书标题">
        <Input value={value} onChange={(_e, data) => setValue(data.value)} />
      </Field>
    </FormDialog>
  );
}
