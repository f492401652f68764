import { type ReactNode, useEffect, useEffectEvent, useRef, useState } from 'react';
import {
  Field,
  Input,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import type { Profile } from '@vemo/norvane-api';
import { FormDialog } from '../../shared/controls/FormDialog';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
import { useRequest } from '../../shared/hooks/useRequest';
import { toast } from '../../shared/toast';
import { CodeAndPasswordFields, EMPTY_CODE_AND_PASSWORD, NEW_PASSWORD_LABELS, useCodeAndPasswordForm } from './CodeAndPasswordFields';
import { useSessionServices } from './sessionServices';

const useStyles = makeStyles({
  content: { display: 'flex', flexDirection: 'column', gap: '12px' },
  subtitle: { color: tokens.colorNeutralForeground3 },
});

interface AccountDialogProps {
  open: boolean;
  onClose: () => void;
}

/**
 * The request of an account dialog, fresh each time the dialog opens, when `onOpen` resets the fields too.
 * `send` runs the work, toasts the message it returns and closes the dialog; a failure keeps the dialog open
 * with the error shown.
 */
function useDialogRequest(open: boolean, onClose: () => void, onOpen: () => void) {
  const { busy, setBusy, error, setError, run } = useRequest();
  const reset = useEffectEvent(() => {
    setBusy(false);
    setError(null);
    onOpen();
  });
  useEffect(() => {
    if (open) reset();
  }, [open]);
  const send = <T,>(work: () => Promise<T>, success: (result: T) => string, failure: string) =>
    void run(async () => {
      toast.success(success(await work()));
      setBusy(false);
      onClose();
    }, failure);
  // What the dialog frame shows of the request.
  const frame = { open, busy, onClose, error };
  return { busy, setError, send, frame };
}

interface DialogText {
  title: string;
  subtitle: string;
  /** The submit button's label, and its label while the request runs. */
  submit: [string, string];
}

function AccountDialog({ open, busy, onClose, text, onSubmit, canSubmit, error, children }: AccountDialogProps & {
  busy: boolean;
  text: DialogText;
  onSubmit: () => void;
  canSubmit: boolean;
  error: string | null;
  children: ReactNode;
}) {
  const [idle, working] = text.submit;
  const styles = useStyles();
  return (
    <FormDialog
      open={open}
      title={text.title}
      busy={busy}
      canSubmit={canSubmit}
      submitLabel={idle}
      busyLabel={working}
      error={error}
      onSubmit={onSubmit}
      onClose={onClose}
      contentClassName={styles.content}
    >
      <Text className={styles.subtitle}>{text.subtitle}</Text>
      {children}
    </FormDialog>
  );
}

export function ChangePasswordDialog({ open, onClose, email }: AccountDialogProps & { email: string }) {
  const { account } = useSessionServices();
  const { form, update, reset, filled, submitChecked } = useCodeAndPasswordForm(EMPTY_CODE_AND_PASSWORD);
  const { busy, setError, send, frame } = useDialogRequest(open, onClose, reset);

  const canSubmit = filled && !busy;
  const submit = () => submitChecked(setError, (input) => send(() => account.setPassword(input), () => '密码已修改', '修改失败，请稍后重试'));

  return (
    <AccountDialog
      {...frame}
      text={{
        title: '修改密码',
        subtitle: `验证码发到登录邮箱 ${email}；修改后当前设备保持登录，其他设备需重新登录。`,
        submit: ['确认修改', '修改中…'],
      }}
      onSubmit={submit}
      canSubmit={canSubmit}
    >
      <CodeAndPasswordFields
        email={email}
        purpose="password"
        form={form}
        update={update}
        disabled={busy}
        labels={NEW_PASSWORD_LABELS}
        sentMessage="验证码已发送到登录邮箱"
        onSendFailed={setError}
      />
    </AccountDialog>
  );
}

const JOIN_FIRM_TEXT: DialogText = {
  title: '加入律所',
  subtitle: '律所管理员在后台邀请你的邮箱后，邮件里会附带邀请码；加入后案件与对话仍在当前租户下。',
  submit: ['加入律所', '加入中…'],
};

export function JoinFirmDialog({ open, onClose }: AccountDialogProps) {
  const { account } = useSessionServices();
  const [code, setCode] = useState('');
  const { busy, send, frame } = useDialogRequest(open, onClose, () => setCode(''));
  const field = useRef<HTMLInputElement>(null);
  useFocusOnOpen(open, field);

  const canSubmit = code.trim() !== '' && !busy;
  const submit = () => send(() => account.acceptInvitation(code), (membership) => `已加入律所 · 角色 ${membership.role}`, '加入失败，请检查邀请码');

  return (
    <AccountDialog
      {...frame}
      text={JOIN_FIRM_TEXT}
      onSubmit={submit}
      canSubmit={canSubmit}
    >
      <Field label="邀请码">
        <Input ref={field} placeholder="粘贴邀请邮件里的邀请码" value={code} onChange={(_e, d) => setCode(d.value)} />
      </Field>
    </AccountDialog>
  );
}

export const PROFILE_FIELDS: readonly { key: keyof Profile; label: string; placeholder: string }[] = [
  { key: 'name', label: '姓名', placeholder: '如：张明' },
  { key: 'firm', label: '律所', placeholder: '如：某某律师事务所' },
  { key: 'licenseNo', label: '执业证号', placeholder: '17 位执业证号' },
  { key: 'phone', label: '手机', placeholder: '用于案件联系' },
  { key: 'title', label: '职务', placeholder: '如：合伙人 / 执业律师' },
];

const PROFILE_VALUE_LIMIT = 100;

type ProfileDraft = Record<keyof Profile, string>;

function draftOf(profile: Profile | null | undefined): ProfileDraft {
  const draft = {} as ProfileDraft;
  for (const { key } of PROFILE_FIELDS) draft[key] = profile?.[key] ?? '';
  return draft;
}

/** Fields whose trimmed value is filled in and differs from the stored one; a blank never clears a value. */
export function profileChanges(draft: ProfileDraft, stored: Profile | null | undefined): Profile {
  const changes: Profile = {};
  for (const { key } of PROFILE_FIELDS) {
    const value = draft[key].trim();
    if (value !== '' && value !== (stored?.[key] ?? '')) changes[key] = value;
  }
  return changes;
}

const EDIT_PROFILE_TEXT: DialogText = {
  title: '编辑个人资料',
  subtitle: '留空的项不会修改；姓名会用于工作台问候与文书署名。',
  submit: ['保存', '保存中…'],
};

export function EditProfileDialog({ open, onClose }: AccountDialogProps) {
  const { caches } = useSessionServices();
  const [draft, setDraft] = useState<ProfileDraft>(() => draftOf(null));
  const { busy, send, frame } = useDialogRequest(open, onClose, () => setDraft(draftOf(caches.cachedProfile()?.profile)));
  const stored = open ? caches.cachedProfile()?.profile : undefined;

  const changes = profileChanges(draft, stored);
  const tooLong = PROFILE_FIELDS.some(({ key }) => [...draft[key].trim()].length > PROFILE_VALUE_LIMIT);
  const canSubmit = Object.keys(changes).length > 0 && !tooLong && !busy;

  const submit = () => send(() => caches.saveProfile(changes), () => '资料已保存', '保存失败');

  return (
    <AccountDialog
      {...frame}
      text={EDIT_PROFILE_TEXT}
      onSubmit={submit}
      canSubmit={canSubmit}
    >
      {PROFILE_FIELDS.map(({ key, label, placeholder }) => (
        <Field key={key} label={label}>
          <Input placeholder={placeholder} value={draft[key]} onChange={(_e, d) => setDraft((prev) => ({ ...prev, [key]: d.value }))} />
        </Field>
      ))}
    </AccountDialog>
  );
}
