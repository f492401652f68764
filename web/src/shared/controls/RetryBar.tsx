import { Button, MessageBar, MessageBarActions, MessageBarBody } from '@fluentui/react-components';

/** A failed load's message with "重试". */
export function RetryBar({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <MessageBar intent="error">
      <MessageBarBody>{message}</MessageBarBody>
      <MessageBarActions>
        <Button size="small" onClick={onRetry}>
          重试
        </Button>
      </MessageBarActions>
    </MessageBar>
  );
}
