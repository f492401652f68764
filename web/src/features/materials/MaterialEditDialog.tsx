import { useEffect, useState } from 'react';
import { Field, Input } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { MATERIAL_CATEGORIES } from './categories';
import type { MaterialRow } from './materialRows';
import { SAVE_FAILED, type EditField } from './materialsStore';

export const TITLE_LIMIT = 120;

export interface MaterialEdit {
  material: MaterialRow;
  field: EditField;
}

export interface MaterialEditDialogProps {
  /** The material and what to change; the dialog shows while there is one. */
  edit: MaterialEdit | null;
  onSave: (id: string, field: EditField, value: string) => Promise<void>;
  onClose: () => void;
}

/** "重命名材料" or "改分类": saves the trimmed value when it is new. */
export function MaterialEditDialog({ edit, onSave, onClose }: MaterialEditDialogProps) {
  const start = edit ? (edit.field === 'title' ? edit.material.title : edit.material.category) : '';
  const [value, setValue] = useState(start);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setValue(start);
    setBusy(false);
    setError(null);
  }, [edit, start]);

  const trimmed = value.trim();
  const canSave = !busy && trimmed !== '' && trimmed !== start.trim();
  const close = () => {
    if (!busy) onClose();
  };
  const save = async () => {
    if (!edit || !canSave) return;
    setBusy(true);
    setError(null);
    try {
      await onSave(edit.material.id, edit.field, trimmed);
      setBusy(false);
      onClose();
    } catch (failure) {
      setBusy(false);
      setError(userMessage(failure, SAVE_FAILED));
    }
  };

  const isTitle = edit?.field !== 'category';
  return (
    <FormDialog
      open={edit !== null}
      title={isTitle ? '重命名材料' : '改分类'}
      busy={busy}
      canSubmit={canSave}
      submitLabel="保存"
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void save()}
      onClose={close}
    >
      {isTitle ? (
        <Field label="标题" required>
          <Input value={value} maxLength={TITLE_LIMIT} onChange={(_event, data) => setValue(data.value.slice(0, TITLE_LIMIT))} />
        </Field>
      ) : (
        <Field label="分类">
          <OptionSelect value={value} onChange={setValue} options={MATERIAL_CATEGORIES} placeholder="选择分类" ariaLabel="分类" />
        </Field>
      )}
    </FormDialog>
  );
}
