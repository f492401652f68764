import type { ReactNode } from 'react';
import { Field, Input } from '@fluentui/react-components';
import type { EmailCodePurpose } from '@vemo/norvane-api';
import { DialogForm, SubmitButton } from '../../shared/controls/DialogForm';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useRequest } from '../../shared/hooks/useRequest';
import type { CodeAndPassword } from './account';
import { CodeAndPasswordFields, EMPTY_CODE_AND_PASSWORD, useCodeAndPasswordForm, type PasswordLabels } from './CodeAndPasswordFields';
import { EMAIL_PLACEHOLDER, SignInCard, useSignInStyles } from './SignInCard';

export interface CodePageText {
  title: string;
  subtitle: string;
  purpose: EmailCodePurpose;
  labels: PasswordLabels;
  submit: string;
  submitting: string;
  failure: string;
}

/** Registration and password reset: an e-mail, a code sent to it and a new password. */
export function CodePage({ text, initialEmail, send, footer }: {
  text: CodePageText;
  initialEmail: string;
  send: (input: CodeAndPassword & { email: string }) => Promise<void>;
  footer: ReactNode;
}) {
  const styles = useSignInStyles();
  const { busy, error, setError, run } = useRequest();
  const { form, update, filled, submitChecked } = useCodeAndPasswordForm({ ...EMPTY_CODE_AND_PASSWORD, email: initialEmail });
  const ready = filled && !busy;

  const submit = () =>
    submitChecked(setError, (input) => void run(() => send({ ...input, email: form.email }), text.failure));

  return (
    <SignInCard title={text.title} subtitle={text.subtitle}>
      <DialogForm className={styles.form} onSubmit={submit} disabled={!ready}>
        <Field label="邮箱">
          <Input
            type="email"
            autoComplete="username"
            placeholder={EMAIL_PLACEHOLDER}
            value={form.email}
            disabled={form.verificationId !== null || busy}
            onChange={(_e, d) => update({ email: d.value })}
          />
        </Field>
        <CodeAndPasswordFields
          email={form.email}
          purpose={text.purpose}
          form={form}
          update={update}
          disabled={busy}
          labels={text.labels}
          sentMessage="验证码已发送，请查收邮件"
          onSendFailed={setError}
        />
        <ErrorBar message={error} />
        <SubmitButton className={styles.submit} disabled={!ready}>
          {busy ? text.submitting : text.submit}
        </SubmitButton>
      </DialogForm>
      <div className={styles.footer}>{footer}</div>
    </SignInCard>
  );
}
