import { useEffect, useState } from 'react';
import { Field, Input, Radio, RadioGroup, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { EMPTY_TITLE, TITLE_LIMIT, TITLE_PLACEHOLDER } from '../../features/workspaces/workspaceForms';
import { CREATABLE_KINDS, KIND_DESCRIPTIONS, KIND_LABELS, workspaceOf, type Workspace, type WorkspaceKind } from '../../features/workspaces/workspaceModel';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { FormDialog } from '../../shared/controls/FormDialog';

const useStyles = makeStyles({
  content: dialogStackStyle,
  muted: { color: tokens.colorNeutralForeground3 },
  kind: { display: 'flex', flexDirection: 'column' },
  description: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface NewWorkspaceDialogProps {
  open: boolean;
  workspaces: Pick<CloudApi['main']['workspaces'], 'create'>;
  onClose: () => void;
  onCreated: (workspace: Workspace) => void;
}

/** 新建工作区: a kind (接谈 first) and a title. */
export function NewWorkspaceDialog({ open, workspaces, onClose, onCreated }: NewWorkspaceDialogProps) {
  const styles = useStyles();
  const [kind, setKind] = useState<WorkspaceKind>('consultation');
  const [title, setTitle] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    setKind('consultation');
    setTitle('');
    setError(null);
    setBusy(false);
  }, [open]);

  const create = async () => {
    const trimmed = title.trim();
    if (trimmed === '') {
      setError(EMPTY_TITLE);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      const created = workspaceOf(await workspaces.create({ title: trimmed, kind }));
      setBusy(false);
      onCreated(created);
    } catch (failure) {
      setBusy(false);
      setError(userMessage(failure, '创建失败'));
    }
  };

  return (
    <FormDialog
      open={open}
      title="新建工作区"
      busy={busy}
      canSubmit={!busy}
      submitLabel="创建"
      busyLabel="创建中…"
      error={error}
      onSubmit={() => void create()}
      onClose={onClose}
      contentClassName={styles.content}
    >
      <Text className={styles.muted}>还没立案的事项先放进工作区，之后可一键归入案件（当事人、材料、文书一并迁移）。</Text>
      <Field label="类型">
        <RadioGroup value={kind} onChange={(_e, data) => setKind(data.value as WorkspaceKind)}>
          {CREATABLE_KINDS.map((value) => (
            <Radio
              key={value}
              value={value}
              label={
                <span className={styles.kind}>
                  <span>{KIND_LABELS[value]}</span>
                  <span className={styles.description}>{KIND_DESCRIPTIONS[value]}</span>
                </span>
              }
            />
          ))}
        </RadioGroup>
      </Field>
      <Field label="标题" required>
        <Input
          value={title}
          maxLength={TITLE_LIMIT}
          placeholder={TITLE_PLACEHOLDER}
          onChange={(_e, data) => setTitle(data.value)}
        />
      </Field>
    </FormDialog>
  );
}
