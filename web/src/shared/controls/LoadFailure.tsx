import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { RefreshCw } from 'lucide-react';

const useStyles = makeStyles({
  failure: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalL,
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorStatusDangerBackground1,
  },
});

/** What a tab shows in place of its content when what it reads failed to load, with "重试". */
export function LoadFailure({ title, message, onRetry }: { title: string; message: string | null; onRetry: () => void }) {
  const styles = useStyles();
  return (
    <div className={styles.failure} role="alert">
      <Text weight="semibold">{title}</Text>
      <Text>{message}</Text>
      <Button icon={<RefreshCw size={14} />} onClick={onRetry}>
        重试
      </Button>
    </div>
  );
}
