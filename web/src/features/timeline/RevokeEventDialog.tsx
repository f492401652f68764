import { useEffect, useRef, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useFocusOnOpen } from '../../shared/controls/useFocusOnOpen';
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
  const [busy, setBusy] = useState(false);
  const confirm = useRef<HTMLButtonElement>(null);
  useFocusOnOpen(event !== null, confirm);
  useEffect(() => setBusy(false), [event]);

  const close = () => {
    if (!busy) onClose();
  };
  const revoke = async () => {
    if (!event || busy) return;
    setBusy(true);
    const revoked = await onRevoke(event.id);
    setBusy(false);
    if (revoked) onClose();
  };

  return (
    <Dialog open={event !== null} modalType="alert" onOpenChange={(_e, data) => !data.open && close()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>撤销这条事件？</DialogTitle>
          <DialogContent className={styles.content}>
            {event && (
              <Text weight="semibold">
                {dayLabel(event.occurredAt ?? '')} · {eventName(track, event.type ?? '')}
              </Text>
            )}
            <Text className={styles.note}>由它推导出的期限任务会一并撤回；撤销后事件保留在时间线上并标记「已撤销」。</Text>
            <ErrorBar message={actionError} />
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <Button ref={confirm} appearance="primary" disabled={busy} onClick={() => void revoke()}>
              {busy ? '撤销中…' : '撤销事件'}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
