import { Button, MessageBar, MessageBarActions, MessageBarBody } from '@fluentui/react-components';

/** A failed load's message with "重试". */
export function RetryBar({ message, onRetry, disabled }: { message: string; onRetry: () => void; disabled?: boolean }) {
  return (
    <MessageBar intent="error">
      <MessageBarBody>{message}</MessageBarBody>
      <MessageBarActions>
        <Button size="small" disabled={disabled} onClick={onRetry}>
          重试
        </Button>
      </MessageBarActions>
    </MessageBar>
  );
}
