import { useRef } from 'react';
import { Field, Input } from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { SaveDialog, type SaveDialogProps } from '../../shared/controls/SaveDialog';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useVoiceDialogForm } from '../../shared/hooks/useVoiceFilled';
import type { Task } from '../../shared/tasks';
import { TASK_KIND_OPTIONS, isTaskFormValid, newTaskForm, taskBody, taskFormOf, type TaskBody, type TaskForm, type TaskFormKind } from './taskForm';
import { NOTHING_HEARD, taskSpeechFill } from './taskSpeechFill';

export interface TaskDialogProps extends SaveDialogProps<TaskBody> {
  /** The task being edited; none for a new task. */
  task: Task | null;
}

/** "新建任务" or "编辑任务". */
export function TaskDialog({ open, task, error, onSave, onClose, voice: voiceSlot }: TaskDialogProps) {
  const titleRef = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, titleRef);
  const dialog = useVoiceDialogForm<TaskForm, TaskBody>({
    open,
    initial: () => (task ? taskFormOf(task) : newTaskForm()),
    isValid: isTaskFormValid,
    toBody: taskBody,
    fill: (text) => taskSpeechFill(text, new Date()),
    onSave,
    onClose,
    nothingHeard: NOTHING_HEARD,
  });
  const { form, voice } = dialog;
  const edit = voice.edit;

  return (
    <SaveDialog open={open} title={task ? '编辑任务' : '新建任务'} error={error} dialog={dialog}>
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
    </SaveDialog>
  );
}
