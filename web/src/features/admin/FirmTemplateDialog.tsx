import { useEffect, useState } from 'react';
import { Field, Input, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { FormDialog } from '../../shared/controls/FormDialog';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { toast } from '../../shared/toast';
import { MAX_TEMPLATE_NAME, checkDraft, patchText, readFirmTemplate, type FirmTemplate, type PlatformTemplate } from './firmTemplates';

const useStyles = makeStyles({
  content: { display: 'flex', flexDirection: 'column', gap: '12px' },
  lead: { color: tokens.colorNeutralForeground3 },
  patch: { fontFamily: tokens.fontFamilyMonospace },
});

export interface FirmTemplateDialogProps {
  api: CloudApi;
  /** Which template is edited; `'new'` derives one; null keeps the dialog closed. */
  editing: FirmTemplate | 'new' | null;
  platform: readonly PlatformTemplate[];
  onSaved: () => void;
  onClose: () => void;
}

/** Derives a firm template from a platform one, or renames and re-patches one. */
export function FirmTemplateDialog({ api, editing, platform, onSaved, onClose }: FirmTemplateDialogProps) {
  const styles = useStyles();
  const creating = editing === 'new';
  const [baseTemplateId, setBaseTemplateId] = useState<string | null>(null);
  const [name, setName] = useState('');
  const [patch, setPatch] = useState('');
  const [fetching, setFetching] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // Each opening starts from the list's record; an edited template's own patch replaces the list's once fetched.
  useEffect(() => {
    if (editing === null) return;
    setError(null);
    setBusy(false);
    if (editing === 'new') {
      setBaseTemplateId(platform[0]?.templateId ?? null);
      setName('');
      setPatch('');
      return;
    }
    setBaseTemplateId(null);
    setName(editing.name);
    setPatch(patchText(editing.patch));
    let live = true;
    setFetching(true);
    api.main.tenantTemplates
      .get(editing.id)
      .then((record) => {
        if (live) setPatch(patchText(readFirmTemplate(record).patch));
      })
      .catch(() => undefined)
      .finally(() => {
        if (live) setFetching(false);
      });
    return () => {
      live = false;
    };
  }, [api, editing, platform]);

  const save = async () => {
    if (editing === null) return;
    const checked = checkDraft({ baseTemplateId, name, patchText: patch }, creating);
    if (!checked.ok) {
      setError(checked.message);
      return;
    }
    setBusy(true);
    setError(null);
    try {
      if (editing === 'new') {
        await api.main.tenantTemplates.create({ baseTemplateId: baseTemplateId ?? '', name: checked.name, patch: checked.patch });
        toast.success('模板已创建（草稿）');
      } else {
        await api.main.tenantTemplates.update(editing.id, { version: editing.version, name: checked.name, patch: checked.patch });
        toast.success('模板已保存');
      }
      onSaved();
    } catch (e) {
      setError(userMessage(e, '保存失败'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <FormDialog
      open={editing !== null}
      title={creating ? '派生本所模板' : '编辑模板'}
      busy={busy}
      canSubmit={!busy && !fetching}
      submitLabel={creating ? '创建' : '保存'}
      busyLabel="保存中…"
      error={error}
      onSubmit={() => void save()}
      onClose={onClose}
      contentClassName={styles.content}
    >
      <Text className={styles.lead}>
        {creating
          ? '选一份平台模板作为基础，本所版本以 patch 覆盖其标题、分节等定义；创建后是草稿，启用后起草时可选。'
          : '改名或调整 patch；基模板有新版本时列表会标「基模板已更新」。'}
      </Text>
      {creating && (
        <Field label="基模板" required>
          <OptionSelect
            ariaLabel="基模板"
            value={baseTemplateId ?? ''}
            placeholder={platform.length === 0 ? '模板库为空' : '选择基模板'}
            options={platform.map((t) => ({ value: t.templateId, label: t.label }))}
            disabled={busy || platform.length === 0}
            onChange={setBaseTemplateId}
          />
        </Field>
      )}
      <Field label="模板名称" required>
        <Input
          value={name}
          maxLength={MAX_TEMPLATE_NAME}
          placeholder="例如「本所民事起诉状」"
          disabled={busy}
          onChange={(_e, data) => setName(data.value)}
        />
      </Field>
      <Field label="patch（JSON，可留空）" hint="覆盖平台模板定义的片段，键名与模板定义一致">
        <Textarea
          className={styles.patch}
          textarea={{ className: styles.patch }}
          rows={8}
          placeholder="{}"
          value={patch}
          disabled={busy || fetching}
          onChange={(_e, data) => setPatch(data.value)}
        />
      </Field>
    </FormDialog>
  );
}
