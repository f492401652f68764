import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { ConfirmDialog } from '../../shared/controls/ConfirmDialog';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { dayLabel } from '../../shared/dates';
import type { MatterEvent } from '../../shared/events/matterEvent';
import { eventName, type ProcedureTrack } from '../../shared/tracks';

const useStyles = makeStyles({
  content: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  note: { color: tokens.colorNeutralForeground3 },
});

export interface RevokeEventDialogProps {
  /** The event to revoke; the dialog shows while there is one. */
  event: MatterEvent | null;
  track: ProcedureTrack | null | undefined;
  actionError: string | null;
  onRevoke: (eventId: string) => Promise<boolean>;
  onClose: () => void;
}

/** The confirmation before an event is revoked; it stays on the timeline marked 已撤销. */
export function RevokeEventDialog({ event, track, actionError, onRevoke, onClose }: RevokeEventDialogProps) {
  const styles = useStyles();
  return (
    <ConfirmDialog
      subject={event}
      title="撤销这条事件？"
      confirmLabel="撤销事件"
      busyLabel="撤销中…"
      onConfirm={(chosen) => onRevoke(chosen.id)}
      onClose={onClose}
      contentClassName={styles.content}
    >
      {event && (
        <Text weight="semibold">
          {dayLabel(event.occurredAt ?? '')} · {eventName(track, event.type ?? '')}
        </Text>
      )}
      <Text className={styles.note}>由它推导出的期限任务会一并撤回；撤销后事件保留在时间线上并标记「已撤销」。</Text>
      <ErrorBar message={actionError} />
    </ConfirmDialog>
  );
}
