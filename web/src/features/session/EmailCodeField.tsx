import { useEffect, useState } from 'react';
import { Button, Field, Input, makeStyles, useId } from '@fluentui/react-components';
import type { EmailCodePurpose } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { useSessionServices } from './sessionServices';

const COUNTDOWN_SECONDS = 60;

const useStyles = makeStyles({
  row: { display: 'flex', gap: '8px', alignItems: 'stretch' },
  input: { flex: '1 1 auto', minWidth: 0 },
  button: { flex: '0 0 auto', minWidth: '112px' },
});

export interface EmailCodeFieldProps {
  email: string;
  purpose: EmailCodePurpose;
  code: string;
  onCodeChange: (code: string) => void;
  /** A new code was sent; its verification id replaces any earlier one. */
  onSent: (verificationId: string) => void;
  onSendFailed: (message: string) => void;
  disabled?: boolean;
}

export function EmailCodeField({ email, purpose, code, onCodeChange, onSent, onSendFailed, disabled = false }: EmailCodeFieldProps) {
  const styles = useStyles();
  const { account } = useSessionServices();
  const [sending, setSending] = useState(false);
  const [countdown, setCountdown] = useState(0);

  const counting = countdown > 0;
  const codeId = useId('email-code');

  // One timer for the whole countdown; it stops at 0 and when the field goes away.
  useEffect(() => {
    if (!counting) return;
    const timer = window.setInterval(() => setCountdown((n) => Math.max(0, n - 1)), 1000);
    return () => window.clearInterval(timer);
  }, [counting]);

  const canSend = !disabled && !sending && countdown === 0 && email.trim().includes('@');

  const send = async () => {
    setSending(true);
    try {
      const verificationId = await account.requestEmailCode(email, purpose);
      onSent(verificationId);
      setCountdown(COUNTDOWN_SECONDS);
    } catch (error) {
      onSendFailed(userMessage(error, '验证码发送失败，请重试'));
    } finally {
      setSending(false);
    }
  };

  const label = sending ? '发送中…' : countdown > 0 ? `${countdown} 秒后重发` : '发送验证码';
  return (
    <Field label={{ children: '验证码', htmlFor: codeId }} required>
      <div className={styles.row}>
        <Input
          id={codeId}
          className={styles.input}
          inputMode="numeric"
          autoComplete="one-time-code"
          placeholder="邮件里的 6 位验证码"
          value={code}
          disabled={disabled}
          onChange={(_e, data) => onCodeChange(data.value)}
        />
        <Button className={styles.button} disabled={!canSend} onClick={() => void send()}>
          {label}
        </Button>
      </div>
    </Field>
  );
}
