import { useRef } from 'react';
import { Checkbox, Field, Input } from '@fluentui/react-components';
import type { ApiRecord } from '@vemo/norvane-api';
import { DatePicker } from '../../shared/controls/DatePicker';
import { FieldGrid } from '../../shared/controls/FieldGrid';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { SaveDialog, type SaveDialogProps } from '../../shared/controls/SaveDialog';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useVoiceDialogForm } from '../../shared/hooks/useVoiceFilled';
import { isWorkRecordFormValid, newWorkRecordForm, workRecordBody, workRecordFormOf, type WorkRecordForm } from './workRecordForm';
import { WORK_RECORD_KINDS, type WorkRecord } from './workRecords';
import { NOTHING_HEARD, workRecordSpeechFill } from './workRecordSpeechFill';

export interface WorkRecordDialogProps extends SaveDialogProps<ApiRecord> {
  /** The record being edited; none for a new one. */
  record: WorkRecord | null;
}

/** "新增记录" or "编辑记录": time spent, a fee received or an expense paid. */
export function WorkRecordDialog({ open, record, error, onSave, onClose, voice: voiceSlot }: WorkRecordDialogProps) {
  const valueRef = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, valueRef);
  const dialog = useVoiceDialogForm<WorkRecordForm, ApiRecord>({
    open,
    initial: () => (record ? workRecordFormOf(record) : newWorkRecordForm()),
    isValid: isWorkRecordFormValid,
    toBody: workRecordBody,
    fill: (text) => workRecordSpeechFill(text, new Date()),
    onSave,
    onClose,
    nothingHeard: NOTHING_HEARD,
  });
  const { form, voice } = dialog;
  const edit = voice.edit;
  const timeSpent = form.kind === 'work_log';

  return (
    <SaveDialog open={open} title={record ? '编辑记录' : '新增记录'} error={error} dialog={dialog}>
      {voiceSlot?.(voice.host)}
      <FieldGrid>
        <Field label="类型" {...voice.mark('kind')}>
          <OptionSelect value={form.kind} onChange={(kind) => edit({ kind })} options={WORK_RECORD_KINDS} ariaLabel="记录类型" />
        </Field>
        <Field label="日期" required {...voice.mark('date')}>
          <DatePicker value={form.date} onChange={(date) => edit({ date })} ariaLabel="发生日期" />
        </Field>
      </FieldGrid>
      {timeSpent ? (
        <Field label="时长（分钟）" required {...voice.mark('minutes')}>
          <Input ref={valueRef} type="number" min={1} value={form.minutes} placeholder="如 90" onChange={(_e, data) => edit({ minutes: data.value })} />
        </Field>
      ) : (
        <Field label="金额（元）" required {...voice.mark('amount')}>
          <Input ref={valueRef} type="number" min={0} value={form.amount} placeholder="如 5000" onChange={(_e, data) => edit({ amount: data.value })} />
        </Field>
      )}
      <Field label="说明" required {...voice.mark('description')}>
        <Input
          value={form.description}
          placeholder={timeSpent ? '如：阅卷并整理证据清单' : '如：第一期代理费'}
          onChange={(_e, data) => edit({ description: data.value })}
        />
      </Field>
      <Checkbox label="计费" checked={form.billable} onChange={(_e, data) => edit({ billable: data.checked === true })} />
    </SaveDialog>
  );
}
