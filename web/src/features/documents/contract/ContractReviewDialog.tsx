import { useEffect, useRef, useState } from 'react';
import { Button, Dropdown, Field, Input, Option, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi, WorkspaceRecord } from '@vemo/norvane-api';
import { userMessage } from '../../../cloud/userMessage';
import { newUuid } from '../../../platform/newUuid';
import { dialogStackStyle } from '../../../shared/controls/dialogStyles';
import { FilePicker } from '../../../shared/controls/FilePicker';
import { FormDialog } from '../../../shared/controls/FormDialog';
import { SegmentedChoice } from '../../../shared/controls/SegmentedChoice';
import { toast } from '../../../shared/toast';
import { createUploader } from '../../../shared/upload/uploads';
import { DEFAULT_PRESETS, reviewBody, reviewProblem, type ReviewForm } from './reviewCalls';
import { REVIEW_STANCES } from './reviewStages';

const useStyles = makeStyles({
  content: { ...dialogStackStyle, width: '560px', maxWidth: '100%' },
  subtitle: { color: tokens.colorNeutralForeground3 },
  file: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  pair: { display: 'grid', gridTemplateColumns: '1fr 1fr', gap: tokens.spacingHorizontalM },
});

const SOURCES = [
  { key: 'file', label: '上传文件' },
  { key: 'text', label: '粘贴文本' },
] as const;

const EMPTY_FORM: ReviewForm = { source: 'file', text: '', title: '', stance: 'neutral', presetKey: 'standard', instructions: '' };

export interface ContractReviewDialogProps {
  open: boolean;
  api: Pick<CloudApi['main'], 'contractReviews' | 'files'>;
  onClose: () => void;
  /** Receives the new review's workspace once the dialog has closed. */
  onCreated: (workspace: WorkspaceRecord) => void | Promise<void>;
}

/** 发起合同审查: a contract by file or pasted text, with stance, preset and instructions. */
export function ContractReviewDialog({ open, api, onClose, onCreated }: ContractReviewDialogProps) {
  const styles = useStyles();
  const [form, setForm] = useState<ReviewForm>(EMPTY_FORM);
  const [file, setFile] = useState<File | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const [uploader] = useState(() => createUploader(api.files));

  useEffect(() => {
    if (!open) return;
    setForm(EMPTY_FORM);
    setFile(null);
    setError(null);
    setBusy(false);
  }, [open]);

  const change = (fields: Partial<ReviewForm>) => setForm((current) => ({ ...current, ...fields }));

  const submit = async () => {
    if (busy) return;
    const problem = reviewProblem(form, file !== null);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const fileId = form.source === 'file' && file ? (await uploader.uploadFile(file, file.name)).id : null;
      const created = await api.contractReviews.create(reviewBody(form, fileId, newUuid()));
      toast.success('已开始审查，红线稿约两分钟后出来');
      setBusy(false);
      onClose();
      await onCreated(created.workspace as WorkspaceRecord);
    } catch (failure) {
      setError(userMessage(failure, '发起审查失败'));
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={open}
      title="发起合同审查"
      busy={busy}
      canSubmit={!busy}
      submitLabel="开始审查"
      busyLabel="提交中…"
      error={null}
      onSubmit={() => void submit()}
      onClose={onClose}
      contentClassName={styles.content}
    >
      <Text className={styles.subtitle}>服务端按所选立场与口径逐条比对，产出可直接改的红线稿；生成约需两分钟，可先离开稍后回来看。</Text>
      <Field label="合同来源">
        <SegmentedChoice options={SOURCES} value={form.source} onChange={(source) => change({ source })} ariaLabel="合同来源" />
      </Field>
      {form.source === 'file' ? (
        <div>
          <div className={styles.file}>
            <FilePicker pickerRef={picker} accept=".pdf,.jpg,.jpeg,.png,application/pdf,image/jpeg,image/png" label="合同文件" onPick={setFile} />
            <Button size="small" disabled={busy} onClick={() => picker.current?.click()}>
              {file ? '重新选择' : '选择合同文件'}
            </Button>
            {file && <Text>{file.name}</Text>}
            {file && (
              <Button size="small" appearance="subtle" disabled={busy} onClick={() => setFile(null)}>
                移除文件
              </Button>
            )}
          </div>
          <Text className={styles.hint}>支持 PDF、JPG、PNG，单个不超过 20MB</Text>
        </div>
      ) : (
        <Field label="合同正文">
          <Textarea rows={6} placeholder="把合同正文粘贴进来" value={form.text} onChange={(_e, data) => change({ text: data.value })} />
        </Field>
      )}
      <Field label="标题（可留空，服务端按合同自动取）">
        <Input maxLength={80} placeholder="例如：房屋租赁合同" value={form.title} onChange={(_e, data) => change({ title: data.value })} />
      </Field>
      <div className={styles.pair}>
        <Field label="立场">
          <Dropdown
            value={REVIEW_STANCES.find((s) => s.key === form.stance)?.label ?? ''}
            selectedOptions={[form.stance]}
            onOptionSelect={(_e, data) => data.optionValue && change({ stance: data.optionValue })}
          >
            {REVIEW_STANCES.map((stance) => (
              <Option key={stance.key} value={stance.key}>
                {stance.label}
              </Option>
            ))}
          </Dropdown>
        </Field>
        <Field label="口径">
          <Dropdown
            value={DEFAULT_PRESETS.find((p) => p.key === form.presetKey)?.label ?? ''}
            selectedOptions={[form.presetKey]}
            onOptionSelect={(_e, data) => data.optionValue && change({ presetKey: data.optionValue })}
          >
            {DEFAULT_PRESETS.map((preset) => (
              <Option key={preset.key} value={preset.key}>
                {preset.label}
              </Option>
            ))}
          </Dropdown>
        </Field>
      </div>
      <Field label="补充指令（可留空）" validationMessage={error ?? undefined} validationState={error ? 'error' : 'none'}>
        <Textarea rows={2} placeholder="例如：重点看违约责任与解除条件" value={form.instructions} onChange={(_e, data) => change({ instructions: data.value })} />
      </Field>
    </FormDialog>
  );
}
