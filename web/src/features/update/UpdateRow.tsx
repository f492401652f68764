import { Button, Spinner, Text, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { useStore } from '../../shared/store';
import { updateRowButton, updateRowStatus } from './updateRow';
import type { UpdateStore } from './updateStore';

const useStyles = makeStyles({
  row: { display: 'flex', alignItems: 'center', gap: '12px', flexWrap: 'wrap', justifyContent: 'flex-end' },
  status: { color: tokens.colorNeutralForeground2 },
});

/** The status and the one button of the software-update row. */
export function UpdateRow({ update, current }: { update: UpdateStore; current: string }) {
  const styles = useStyles();
  const state = useStore(update.state, (s) => s);
  const status = updateRowStatus(state, current);
  const button = updateRowButton(state);
  const text = (
    <Text className={styles.status} data-testid="update-status">
      {status.text}
    </Text>
  );
  return (
    <div className={styles.row}>
      {status.tooltip ? (
        <Tooltip content={status.tooltip} relationship="description">
          {text}
        </Tooltip>
      ) : (
        text
      )}
      {button.kind === 'busy' ? (
        <Button size="small" disabled icon={<Spinner size="extra-tiny" />}>
          {button.label}
        </Button>
      ) : button.kind === 'download' ? (
        <Button appearance="primary" onClick={() => void update.download()}>
          {button.label}
        </Button>
      ) : button.kind === 'restart' ? (
        <Button appearance="primary" onClick={() => void update.restart()}>
          {button.label}
        </Button>
      ) : (
        <Button onClick={() => void update.check()}>{button.label}</Button>
      )}
    </div>
  );
}
