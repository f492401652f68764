import { useState, type ReactNode } from 'react';
import {
  Button,
  Field,
  Input,
  MessageBar,
  MessageBarBody,
  Text,
  makeStyles,
  tokens,
} from '@fluentui/react-components';
import type { EmailCodePurpose } from '@vemo/norvane-api';
import { DialogForm, SubmitButton } from '../../shared/controls/DialogForm';
import { toast } from '../../shared/toast';
import { register, resetPassword, signIn, type CodeAndPassword } from './account';
import {
  CodeAndPasswordFields,
  EMPTY_CODE_AND_PASSWORD,
  NEW_PASSWORD_LABELS,
  useCodeAndPasswordForm,
  type PasswordLabels,
} from './CodeAndPasswordFields';
import { LegalLinks } from './LegalLinks';
import { LogoMark } from './LogoMark';
import { newPasswordProblem } from './passwordChecks';
import { useRequest } from './useRequest';

const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const EMAIL_PLACEHOLDER = 'name@example.com';

const useStyles = makeStyles({
  page: {
    minHeight: '100vh',
    boxSizing: 'border-box',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    padding: '32px 16px',
    backgroundColor: tokens.colorNeutralBackground2,
  },
  card: {
    width: '100%',
    maxWidth: '400px',
    boxSizing: 'border-box',
    display: 'flex',
    flexDirection: 'column',
    gap: '16px',
    padding: '32px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow16,
  },
  header: { display: 'flex', alignItems: 'center', gap: '12px' },
  headings: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  title: { fontSize: tokens.fontSizeBase600, lineHeight: tokens.lineHeightBase600, fontWeight: tokens.fontWeightSemibold },
  subtitle: { color: tokens.colorNeutralForeground3 },
  form: { display: 'flex', flexDirection: 'column', gap: '12px' },
  submit: { width: '100%', marginTop: '4px' },
  footer: { display: 'flex', flexDirection: 'column', alignItems: 'center', gap: '8px', textAlign: 'center' },
  links: { display: 'flex', justifyContent: 'space-between', width: '100%', flexWrap: 'wrap', gap: '4px' },
  note: { color: tokens.colorNeutralForeground3 },
});

function SignInCard({ title, subtitle, children }: { title: string; subtitle: string; children: ReactNode }) {
  const styles = useStyles();
  return (
    <main className={styles.page}>
      <section className={`${styles.card} sign-in-card`} aria-label={title}>
        <div className={styles.header}>
          <LogoMark />
          <div className={styles.headings}>
            <h1 className={styles.title} style={{ margin: 0 }}>
              {title}
            </h1>
            <Text className={styles.subtitle}>{subtitle}</Text>
          </div>
        </div>
        {children}
      </section>
    </main>
  );
}

function ErrorBar({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <MessageBar intent="error">
      <MessageBarBody>{message}</MessageBarBody>
    </MessageBar>
  );
}

function LoginPage({ email, onEmailChange, onRegister, onReset }: {
  email: string;
  onEmailChange: (email: string) => void;
  onRegister: () => void;
  onReset: () => void;
}) {
  const styles = useStyles();
  const [password, setPassword] = useState('');
  const { busy, error, setError, run } = useRequest();
  const ready = email.trim() !== '' && password !== '' && !busy;

  const submit = () => {
    if (!EMAIL_PATTERN.test(email.trim())) {
      setError('请输入正确的邮箱地址');
      return;
    }
    void run(() => signIn(email, password), '登录失败，请稍后重试');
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

interface CodePageText {
  title: string;
  subtitle: string;
  purpose: EmailCodePurpose;
  labels: PasswordLabels;
  submit: string;
  submitting: string;
  failure: string;
}

const REGISTER_TEXT: CodePageText = {
  title: '注册维墨',
  subtitle: '用邮箱注册，验证码发到邮箱',
  purpose: 'registration',
  labels: { password: '密码（至少 8 位）', placeholder: '设置登录密码', confirm: '确认密码' },
  submit: '注册并登录',
  submitting: '注册中…',
  failure: '注册失败，请稍后重试',
};

const RESET_TEXT: CodePageText = {
  title: '重设密码',
  subtitle: '验证码发到注册邮箱，设置新密码后重新登录',
  purpose: 'password',
  labels: NEW_PASSWORD_LABELS,
  submit: '重设密码',
  submitting: '重设中…',
  failure: '重设失败，请稍后重试',
};

/** Registration and password reset: an e-mail, a code sent to it and a new password. */
function CodePage({ text, initialEmail, send, footer }: {
  text: CodePageText;
  initialEmail: string;
  send: (input: CodeAndPassword & { email: string }) => Promise<void>;
  footer: ReactNode;
}) {
  const styles = useStyles();
  const { form, update, filled } = useCodeAndPasswordForm({ ...EMPTY_CODE_AND_PASSWORD, email: initialEmail });
  const { busy, error, setError, run } = useRequest();
  const ready = filled && !busy;

  const submit = () => {
    const problem = newPasswordProblem(form.password, form.confirm);
    if (problem) {
      setError(problem);
      return;
    }
    void run(() => send({ email: form.email, verificationId: form.verificationId ?? '', code: form.code, password: form.password }), text.failure);
  };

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

function RegisterPage({ onLogin }: { onLogin: () => void }) {
  return (
    <CodePage
      text={REGISTER_TEXT}
      initialEmail=""
      send={register}
      footer={
        <Button appearance="transparent" size="small" onClick={onLogin}>
          已有账号？去登录
        </Button>
      }
    />
  );
}

function ResetPage({ initialEmail, onDone, onLogin }: { initialEmail: string; onDone: (email: string) => void; onLogin: () => void }) {
  const styles = useStyles();
  const send = async (input: CodeAndPassword & { email: string }) => {
    await resetPassword(input);
    toast.success('密码已重设，请用新密码登录');
    onDone(input.email.trim());
  };
  return (
    <CodePage
      text={RESET_TEXT}
      initialEmail={initialEmail}
      send={send}
      footer={
        <>
          <Text size={200} className={styles.note}>
            重设后该账号在所有设备上都需重新登录
          </Text>
          <Button appearance="transparent" size="small" onClick={onLogin}>
            想起来了？返回登录
          </Button>
        </>
      }
    />
  );
}

type SignInView = 'login' | 'register' | 'reset';

/** Login, registration and password reset; the e-mail typed on the login page carries into the reset page. */
export function SignInPages() {
  const [view, setView] = useState<SignInView>('login');
  const [email, setEmail] = useState('');
  if (view === 'register') return <RegisterPage onLogin={() => setView('login')} />;
  if (view === 'reset') {
    return (
      <ResetPage
        initialEmail={email}
        onLogin={() => setView('login')}
        onDone={(resetEmail) => {
          setEmail(resetEmail);
          setView('login');
        }}
      />
    );
  }
  return <LoginPage email={email} onEmailChange={setEmail} onRegister={() => setView('register')} onReset={() => setView('reset')} />;
}
