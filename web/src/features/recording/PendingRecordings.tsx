import { useCallback, useEffect, useState } from 'react';
import { Button, MessageBar, MessageBarBody, Text, makeStyles, tokens } from '@fluentui/react-components';
import { Trash2 } from 'lucide-react';
import { userMessage } from '../../cloud/userMessage';
import { toast } from '../../shared/toast';
import { RECORDINGS_UNAVAILABLE, loadPendingList, type PendingList, type PendingSources } from './pendingList';

const LIST_FAILED = '录音列表加载失败';
const DISCARD_FAILED = '丢弃失败';

const useStyles = makeStyles({
  list: { display: 'flex', flexDirection: 'column', gap: '8px' },
  head: { display: 'flex', alignItems: 'baseline', gap: '8px' },
  muted: { color: tokens.colorNeutralForeground3 },
  rows: { display: 'flex', flexDirection: 'column', gap: '8px', listStyle: 'none', margin: 0, padding: 0 },
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: '8px',
    padding: '10px 12px',
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  text: { display: 'flex', flexDirection: 'column', flex: '1 1 auto', minWidth: 0 },
});

export interface PendingRecordingsProps extends PendingSources {
  /** Deletes the cloud recording and its chunks on this computer. */
  discard: (recordingId: string) => Promise<void>;
  open: (recordingId: string) => void;
}

/** Recordings that wait for the lawyer: to check, to finish, or to process again. */
export function PendingRecordings({ list, localRecordingIds, discard, open }: PendingRecordingsProps) {
  const styles = useStyles();
  const [pending, setPending] = useState<PendingList | null>(null);

  const reload = useCallback(() => {
    let current = true;
    loadPendingList({ list, localRecordingIds }).then(
      (loaded) => current && setPending(loaded),
      (error: unknown) => current && toast.error(userMessage(error, LIST_FAILED)),
    );
    return () => {
      current = false;
    };
  }, [list, localRecordingIds]);

  useEffect(reload, [reload]);

  if (!pending) return null;
  if (pending.unavailable) {
    return (
      <MessageBar intent="warning">
        <MessageBarBody>{RECORDINGS_UNAVAILABLE}</MessageBarBody>
      </MessageBar>
    );
  }
  if (pending.rows.length === 0) return null;

  const remove = (recordingId: string) => {
    discard(recordingId).then(reload, (error: unknown) => toast.error(userMessage(error, DISCARD_FAILED)));
  };

  return (
    <section className={styles.list} aria-label="待处理的录音">
      <div className={styles.head}>
        <Text weight="semibold">待处理的录音</Text>
        <Text size={200} className={styles.muted}>{`待核对 ${pending.ready} · 没结束 ${pending.unfinished}`}</Text>
      </div>
      <ul className={styles.rows}>
        {pending.rows.map((row) => (
          <li key={row.id} className={styles.row} data-kind={row.kind}>
            <div className={styles.text}>
              <Text weight="semibold">{row.title}</Text>
              <Text size={200} className={styles.muted}>
                {row.note}
              </Text>
            </div>
            <Button appearance={row.primary ? 'primary' : 'secondary'} onClick={() => open(row.id)}>
              {row.action}
            </Button>
            <Button appearance="subtle" icon={<Trash2 size={16} />} aria-label="丢弃" title="丢弃" onClick={() => remove(row.id)} />
          </li>
        ))}
      </ul>
    </section>
  );
}
