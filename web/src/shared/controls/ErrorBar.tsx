import { MessageBar, MessageBarBody } from '@fluentui/react-components';

/** A form's error line; nothing while there is no error. */
export function ErrorBar({ message }: { message: string | null }) {
  if (!message) return null;
  return (
    <MessageBar intent="error">
      <MessageBarBody>{message}</MessageBarBody>
    </MessageBar>
  );
}
