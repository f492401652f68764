import { useState } from 'react';
import { Field, Input } from '@fluentui/react-components';
import type { EmailCodePurpose } from '@vemo/norvane-api';
import { toast } from '../../shared/toast';
import type { CodeAndPassword } from './account';
import { EmailCodeField } from './EmailCodeField';
import { newPasswordProblem } from './passwordChecks';

export interface CodeAndPasswordForm {
  code: string;
  verificationId: string | null;
  password: string;
  confirm: string;
}

export const EMPTY_CODE_AND_PASSWORD: CodeAndPasswordForm = { code: '', verificationId: null, password: '', confirm: '' };

/**
 * The form's state (with an e-mail where the form asks for one); `reset` brings back `initial`.
 * `submitChecked` hands the code and password on once the local password checks pass, else reports the problem.
 */
export function useCodeAndPasswordForm<F extends CodeAndPasswordForm>(initial: F) {
  const [form, setForm] = useState<F>(initial);
  const update = (changes: Partial<F>) => setForm((f) => ({ ...f, ...changes }));
  const reset = () => setForm(initial);
  // Nothing goes out before a code was sent and everything is typed.
  const filled = form.verificationId !== null && form.code.trim() !== '' && form.password !== '' && form.confirm !== '';
  const submitChecked = (onProblem: (problem: string) => void, send: (input: CodeAndPassword) => void) => {
    const problem = newPasswordProblem(form.password, form.confirm);
    if (problem) onProblem(problem);
    else send({ verificationId: form.verificationId ?? '', code: form.code, password: form.password });
  };
  return { form, update, reset, filled, submitChecked };
}

export interface PasswordLabels {
  password: string;
  placeholder: string;
  confirm: string;
}

export const NEW_PASSWORD_LABELS: PasswordLabels = { password: '新密码（至少 8 位）', placeholder: '设置新密码', confirm: '确认新密码' };

export interface CodeAndPasswordFieldsProps {
  email: string;
  purpose: EmailCodePurpose;
  form: CodeAndPasswordForm;
  update: (changes: Partial<CodeAndPasswordForm>) => void;
  disabled: boolean;
  labels: PasswordLabels;
  /** The toast once a code is on its way. */
  sentMessage: string;
  onSendFailed: (message: string) => void;
}

/** An e-mailed code and a new password typed twice. */
export function CodeAndPasswordFields({ email, purpose, form, update, disabled, labels, sentMessage, onSendFailed }: CodeAndPasswordFieldsProps) {
  return (
    <>
      <EmailCodeField
        email={email}
        purpose={purpose}
        code={form.code}
        disabled={disabled}
        onCodeChange={(code) => update({ code })}
        onSent={(verificationId) => {
          update({ verificationId });
          toast.success(sentMessage);
        }}
        onSendFailed={onSendFailed}
      />
      <Field label={labels.password}>
        <Input type="password" autoComplete="new-password" placeholder={labels.placeholder} value={form.password} onChange={(_e, d) => update({ password: d.value })} />
      </Field>
      <Field label={labels.confirm}>
        <Input type="password" autoComplete="new-password" placeholder="再输入一次" value={form.confirm} onChange={(_e, d) => update({ confirm: d.value })} />
      </Field>
    </>
  );
}
