import type { MouseEvent } from 'react';
import { Link, Text } from '@fluentui/react-components';
import { userMessage } from '../../cloud/userMessage';
import { VEMO_WEB_ORIGIN } from '../../deploy';
import { onOpenUrlFailed, openUrl } from '../../platform/opener';
import { isDesktopShell } from '../../platform/shell';
import { toast } from '../../shared/toast';

export const TERMS_URL = `${VEMO_WEB_ORIGIN}/terms`;
export const PRIVACY_URL = `${VEMO_WEB_ORIGIN}/privacy`;
export const OPEN_FAILED = '打开链接失败';

/** A link the system could not open: a toast with the shell's message. */
export function toastOpenFailure(error: unknown): void {
  toast.error(userMessage(error, OPEN_FAILED));
}

/** Outside links the shell opens on its own report their failures with the same toast; the answer stops it. */
export function installOpenFailureToasts(): () => void {
  return onOpenUrlFailed(toastOpenFailure);
}

function LegalLink({ href, children }: { href: string; children: string }) {
  // In the shell the system browser opens the page; in a plain browser the anchor opens a new tab itself.
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopShell()) return;
    event.preventDefault();
    openUrl(href).catch(toastOpenFailure);
  };
  return (
    <Link href={href} target="_blank" rel="noopener noreferrer" onClick={onClick}>
      {children}
    </Link>
  );
}

export function LegalLinks() {
  return (
    <Text size={200}>
      登录即表示同意
      <LegalLink href={TERMS_URL}>《用户协议》</LegalLink>与<LegalLink href={PRIVACY_URL}>《隐私政策》</LegalLink>
    </Text>
  );
}
