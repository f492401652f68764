import { useState } from 'react';
import { Button, Field, Input } from '@fluentui/react-components';
import { DialogForm, SubmitButton } from '../../shared/controls/DialogForm';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useRequest } from '../../shared/hooks/useRequest';
import { LegalLinks } from './LegalLinks';
import { EMAIL_PLACEHOLDER, SignInCard, useSignInStyles } from './SignInCard';
import { useSessionServices } from './sessionServices';

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function LoginPage({ email, onEmailChange, onRegister, onReset }: {
  email: string;
  onEmailChange: (email: string) => void;
  onRegister: () => void;
  onReset: () => void;
}) {
  const styles = useSignInStyles();
  const { account } = useSessionServices();
  const [password, setPassword] = useState('');
  const { busy, error, setError, run } = useRequest();
  const ready = email.trim() !== '' && password !== '' && !busy;

  const submit = () => {
    if (!EMAIL_PATTERN.test(email.trim())) {
      setError('请输入正确的邮箱地址');
      return;
    }
    void run(() => account.signIn(email, password), '登录失败，请稍后重试');
  };

  return (
    <SignInCard title="维墨" subtitle="律师的 AI 工作台">
      <DialogForm className={styles.form} onSubmit={submit} disabled={!ready}>
        <Field label="邮箱">
          <Input type="email" autoComplete="username" placeholder={EMAIL_PLACEHOLDER} value={email} onChange={(_e, d) => onEmailChange(d.value)} />
        </Field>
        <Field label="密码">
          <Input type="password" autoComplete="current-password" placeholder="请输入密码" value={password} onChange={(_e, d) => setPassword(d.value)} />
        </Field>
        <ErrorBar message={error} />
        <SubmitButton className={styles.submit} disabled={!ready}>
          {busy ? '登录中…' : '登录'}
        </SubmitButton>
      </DialogForm>
      <div className={styles.footer}>
        <div className={styles.links}>
          <Button appearance="transparent" size="small" onClick={onRegister}>
            没有账号？邮箱注册
          </Button>
          <Button appearance="transparent" size="small" onClick={onReset}>
            忘记密码？
          </Button>
        </div>
        <LegalLinks />
      </div>
    </SignInCard>
  );
}
