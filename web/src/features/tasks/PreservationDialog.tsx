import { useEffect, useRef, useState } from 'react';
import {
  Checkbox,
  Field,
  Input,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { OTHER_MEASURE, PRESERVATION_MEASURES, type PreservationMeasure } from '../../shared/preservation';
import type { Task } from '../../shared/tasks';
import type { RenewalProgress } from './tasksStore';
import { isPreservationFormValid, newPreservationForm, preservationBody, renewalForm, type PreservationForm } from './preservationForm';
import type { TaskBody } from './taskForm';

const useStyles = makeStyles({
  fields: dialogStackStyle,
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface PreservationDialogProps {
  open: boolean;
  /** The deadline being renewed; none for a new one. */
  renewing: Task | null;
  error: string | null;
  onEnable: (body: TaskBody) => Promise<boolean>;
  onRenew: (old: Task, body: TaskBody, progress: RenewalProgress) => Promise<boolean>;
  onClose: () => void;
}

/** "新增保全期限", or "登记续行" of an existing preservation deadline. */
export function PreservationDialog({ open, renewing, error, onEnable, onRenew, onClose }: PreservationDialogProps) {
  const styles = useStyles();
  const [form, setForm] = useState<PreservationForm>(newPreservationForm);
  const [saving, setSaving] = useState(false);
  // One renewal per opening: a retry after a failed second step must not create a second new deadline.
  const progress = useRef<RenewalProgress>({ created: false });
  const [created, setCreated] = useState(false);

  useEffect(() => {
    if (!open) return;
    setForm(renewing ? renewalForm(renewing) : newPreservationForm());
    setSaving(false);
    setCreated(false);
    progress.current = { created: false };
  }, [open, renewing]);

  const set = (fields: Partial<PreservationForm>) => setForm((current) => ({ ...current, ...fields }));
  const canSave = !saving && (created || isPreservationFormValid(form));
  const locked = saving || created;
  const close = () => {
    if (!saving) onClose();
  };
  const save = async () => {
    if (!canSave) return;
    setSaving(true);
    const body = preservationBody(form);
    const saved = renewing ? await onRenew(renewing, body, progress.current) : await onEnable(body);
    setSaving(false);
    setCreated(progress.current.created);
    if (saved) onClose();
  };
  const submitLabel = renewing ? '登记续行' : '启用强提醒';

  return (
    <FormDialog
      open={open}
      title={renewing ? '登记续行' : '新增保全期限'}
      busy={saving}
      canSubmit={canSave}
      submitLabel={submitLabel}
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void save()}
      onClose={close}
      contentClassName={styles.fields}
    >
      <Field label="措施" required>
        <OptionSelect
          value={form.measure}
          onChange={(measure) => set({ measure: measure as PreservationMeasure })}
          options={PRESERVATION_MEASURES}
          ariaLabel="保全措施"
          disabled={locked}
        />
      </Field>
      {form.measure === OTHER_MEASURE && (
        <Field label="措施名称" required>
          <Input value={form.otherName} placeholder="如 限制高消费" disabled={locked} onChange={(_e, data) => set({ otherName: data.value })} />
        </Field>
      )}
      <Field label="届满日" required>
        <DatePicker value={form.dueAt} onChange={(dueAt) => set({ dueAt })} ariaLabel="届满日" disabled={locked} />
      </Field>
      <Field label="提前提醒（天）">
        <Input value={form.remind} placeholder="30,15,7,3,1" disabled={locked} onChange={(_e, data) => set({ remind: data.value })} />
      </Field>
      <Field label="来源文书 / 备注">
        <Input value={form.note} placeholder="如 (2026)粤01民初123号保全裁定" disabled={locked} onChange={(_e, data) => set({ note: data.value })} />
      </Field>
      <Checkbox
        checked={form.confirmed}
        disabled={locked}
        label="我已对照原始文书确认上述届满日和措施"
        onChange={(_e, data) => set({ confirmed: data.checked === true })}
      />
      <Text className={styles.hint}>启用后，临近届满会在案件、日程与工作台上持续提醒，直到这条期限被办理或忽略。</Text>
    </FormDialog>
  );
}
