import { Button } from '@fluentui/react-components';
import { CodePage, type CodePageText } from './CodePage';
import { useSessionServices } from './sessionServices';

const REGISTER_TEXT: CodePageText = {
  title: '注册维墨',
  subtitle: '用邮箱注册，验证码发到邮箱',
  purpose: 'registration',
  labels: { password: '密码（至少 8 位）', placeholder: '设置登录密码', confirm: '确认密码' },
  submit: '注册并登录',
  submitting: '注册中…',
  failure: '注册失败，请稍后重试',
};

export function RegisterPage({ onLogin }: { onLogin: () => void }) {
  const { account } = useSessionServices();
  return (
    <CodePage
      text={REGISTER_TEXT}
      initialEmail=""
      send={account.register}
      footer={
        <Button appearance="transparent" size="small" onClick={onLogin}>
          已有账号？去登录
        </Button>
      }
    />
  );
}
