import { useEffect, useEffectEvent, useState } from 'react';
import { Field, Input, Radio, RadioGroup, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { AttachResult, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { TITLE_LIMIT } from '../../features/workspaces/workspaceForms';
import type { Workspace } from '../../features/workspaces/workspaceModel';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';

const useStyles = makeStyles({
  content: dialogStackStyle,
  muted: { color: tokens.colorNeutralForeground3 },
});

const CASE_TYPES = [
  { value: 'civil', label: '民事' },
  { value: 'criminal', label: '刑事' },
  { value: 'administrative', label: '行政' },
  { value: 'arbitration', label: '仲裁' },
  { value: 'execution', label: '执行' },
];
const ROLES = [
  { value: 'plaintiff', label: '原告代理' },
  { value: 'defendant', label: '被告代理' },
];

export interface AttachCase {
  matterId: string;
  name: string;
  roleLabel: string;
}

export interface AttachDialogProps {
  workspace: Workspace | null;
  cases: readonly AttachCase[];
  workspaces: Pick<CloudApi['main']['workspaces'], 'attach'>;
  onClose: () => void;
  onAttached: (result: AttachResult) => void;
}

type Mode = 'existing' | 'new';

/** 归入案件: into a cloud case the list holds, or a new one made from the workspace. */
export function AttachDialog({ workspace, cases, workspaces, onClose, onAttached }: AttachDialogProps) {
  const styles = useStyles();
  const [mode, setMode] = useState<Mode>('new');
  const [matterId, setMatterId] = useState('');
  const [title, setTitle] = useState('');
  const [caseType, setCaseType] = useState('civil');
  const [role, setRole] = useState('plaintiff');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const hasCases = cases.length > 0;

  // The choices are set when the dialog opens; a snapshot reload while it is open leaves them.
  const reset = useEffectEvent((opened: Workspace) => {
    setMode(hasCases ? 'existing' : 'new');
    setMatterId(cases[0]?.matterId ?? '');
    setTitle(opened.title);
    setCaseType('civil');
    setRole('plaintiff');
    setBusy(false);
    setError(null);
  });
  useEffect(() => {
    if (workspace) reset(workspace);
  }, [workspace]);

  const attach = async () => {
    if (!workspace) return;
    if (mode === 'existing' && !matterId) {
      setError('请选择要归入的案件');
      return;
    }
    if (mode === 'new' && title.trim() === '') {
      setError('请填写案件标题');
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const result = await workspaces.attach(
        workspace.id,
        mode === 'existing' ? { matterId } : { createMatter: { title: title.trim(), caseType, role } },
      );
      setBusy(false);
      onAttached(result);
    } catch (failure) {
      setBusy(false);
      setError(userMessage(failure, '归入失败'));
    }
  };

  return (
    <FormDialog
      open={workspace !== null}
      title="归入案件"
      busy={busy}
      canSubmit={!busy}
      submitLabel="归入案件"
      busyLabel="归入中…"
      error={error}
      onSubmit={() => void attach()}
      onClose={onClose}
      contentClassName={styles.content}
    >
      <Text className={styles.muted}>工作区里的当事人会合并到案件，材料、文书、便签、记录与任务一并迁移；归入后工作区变为只读。</Text>
      <Field label="归入到">
        <RadioGroup layout="horizontal" value={mode} onChange={(_e, data) => setMode(data.value as Mode)}>
          <Radio value="existing" label="已有案件" disabled={!hasCases} />
          <Radio value="new" label="新建案件" />
        </RadioGroup>
      </Field>
      {mode === 'existing' ? (
        <Field label="案件">
          <OptionSelect
            ariaLabel="案件"
            value={matterId}
            onChange={setMatterId}
            options={cases.map((item) => ({ value: item.matterId, label: `${item.name} · ${item.roleLabel}` }))}
          />
        </Field>
      ) : (
        <>
          <Field label="案件标题" required>
            <Input value={title} maxLength={TITLE_LIMIT} onChange={(_e, data) => setTitle(data.value)} />
          </Field>
          <Field label="案件类型">
            <OptionSelect ariaLabel="案件类型" value={caseType} onChange={setCaseType} options={CASE_TYPES} />
          </Field>
          <Field label="我方角色">
            <RadioGroup layout="horizontal" value={role} onChange={(_e, data) => setRole(data.value)}>
              {ROLES.map((option) => (
                <Radio key={option.value} value={option.value} label={option.label} />
              ))}
            </RadioGroup>
          </Field>
        </>
      )}
    </FormDialog>
  );
}
