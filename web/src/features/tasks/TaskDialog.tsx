import { useEffect, useRef, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogTitle, Field, Input, makeStyles } from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useVoiceFill, type VoiceFillSlot } from '../../shared/hooks/useVoiceFilled';
import type { Task } from '../../shared/tasks';
import { TASK_KIND_OPTIONS, isTaskFormValid, newTaskForm, taskBody, taskFormOf, type TaskBody, type TaskForm, type TaskFormKind } from './taskForm';
import { NOTHING_HEARD, taskSpeechFill } from './taskSpeechFill';

const useStyles = makeStyles({
  fields: dialogStackStyle,
});

export interface TaskDialogProps {
  open: boolean;
  /** The task being edited; none for a new task. */
  task: Task | null;
  /** The operation's error while the dialog is open. */
  error: string | null;
  /** Resolves to true when saved; the dialog then closes. */
  onSave: (body: TaskBody) => Promise<boolean>;
  onClose: () => void;
  /** "说一段": a spoken sentence fills the fields it names. */
  voice?: VoiceFillSlot;
}

/** "新建任务" or "编辑任务". */
export function TaskDialog({ open, task, error, onSave, onClose, voice: voiceSlot }: TaskDialogProps) {
  const styles = useStyles();
  const [form, setForm] = useState<TaskForm>(newTaskForm);
  const [saving, setSaving] = useState(false);
  const titleRef = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, titleRef);

  useEffect(() => {
    if (!open) return;
    setForm(task ? taskFormOf(task) : newTaskForm());
    setSaving(false);
  }, [open, task]);

  const set = (fields: Partial<TaskForm>) => setForm((current) => ({ ...current, ...fields }));
  const voice = useVoiceFill<TaskForm>(open, set, (text) => taskSpeechFill(text, new Date()), NOTHING_HEARD);
  const edit = voice.edit;
  const canSave = !saving && isTaskFormValid(form);
  const close = () => {
    if (!saving) onClose();
  };
  const save = async () => {
    if (!canSave) return;
    setSaving(true);
    const saved = await onSave(taskBody(form));
    setSaving(false);
    if (saved) onClose();
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <FormDialogSurface onSubmit={() => void save()} disabled={!canSave}>
        <DialogBody>
          <DialogTitle>{task ? '编辑任务' : '新建任务'}</DialogTitle>
          <DialogContent className={styles.fields}>
            {voiceSlot?.(voice.host)}
            <Field label="标题" required {...voice.mark('title')}>
              <Input ref={titleRef} value={form.title} placeholder="如：向法院提交补充证据" onChange={(_e, data) => edit({ title: data.value })} />
            </Field>
            <Field label="类型" {...voice.mark('kind')}>
              <OptionSelect value={form.kind} onChange={(kind) => edit({ kind: kind as TaskFormKind })} options={TASK_KIND_OPTIONS} ariaLabel="任务类型" />
            </Field>
            <Field label="截止日" required={form.kind === 'deadline'} {...voice.mark('dueAt')}>
              <DatePicker value={form.dueAt} onChange={(dueAt) => edit({ dueAt })} ariaLabel="截止日" />
            </Field>
            <Field label="提前提醒（天）" {...voice.mark('remind')}>
              <Input value={form.remind} placeholder="如 3,1" onChange={(_e, data) => edit({ remind: data.value })} />
            </Field>
            <Field label="备注" {...voice.mark('note')}>
              <Input value={form.note} placeholder="可留空" onChange={(_e, data) => edit({ note: data.value })} />
            </Field>
            <ErrorBar message={error} />
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" disabled={saving} onClick={close}>
              取消
            </Button>
            <SubmitButton disabled={!canSave}>{saving ? '保存中…' : '保存'}</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
