import { Button, MessageBar, MessageBarActions, MessageBarBody } from '@fluentui/react-components';
import { X } from 'lucide-react';

export interface ErrorBarProps {
  message: string | null;
  /** When given, the bar has a close button that calls it. */
  onDismiss?: () => void;
}

/** A form's or page's error line; nothing while there is no error. */
export function ErrorBar({ message, onDismiss }: ErrorBarProps) {
  if (!message) return null;
  return (
    <MessageBar intent="error">
      <MessageBarBody>{message}</MessageBarBody>
      {onDismiss && (
        <MessageBarActions
          containerAction={<Button appearance="transparent" size="small" aria-label="关闭错误提示" icon={<X size={14} />} onClick={onDismiss} />}
        />
      )}
    </MessageBar>
  );
}
