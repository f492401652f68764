import { Button, Text } from '@fluentui/react-components';
import { toast } from '../../shared/toast';
import type { CodeAndPassword } from './account';
import { NEW_PASSWORD_LABELS } from './CodeAndPasswordFields';
import { CodePage, type CodePageText } from './CodePage';
import { useSignInStyles } from './SignInCard';
import { useSessionServices } from './sessionServices';

const RESET_TEXT: CodePageText = {
  title: '重设密码',
  subtitle: '验证码发到注册邮箱，设置新密码后重新登录',
  purpose: 'password',
  labels: NEW_PASSWORD_LABELS,
  submit: '重设密码',
  submitting: '重设中…',
  failure: '重设失败，请稍后重试',
};

export function ResetPage({ initialEmail, onDone, onLogin }: { initialEmail: string; onDone: (email: string) => void; onLogin: () => void }) {
  const styles = useSignInStyles();
  const { account } = useSessionServices();
  const send = async (input: CodeAndPassword & { email: string }) => {
    await account.resetPassword(input);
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
