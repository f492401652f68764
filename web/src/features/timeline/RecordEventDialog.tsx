import { useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogTitle, Field, Text, makeStyles, tokens } from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle, dialogSurfaceStyle } from '../../shared/controls/dialogStyles';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { EventPicker } from '../../shared/events/EventPicker';
import type { NewEvent } from '../../shared/events/matterEvent';
import { humanizeDescription, payloadFields } from '../../shared/events/trackEvents';
import type { ProcedureTrack } from '../../shared/tracks';
import { PayloadFieldInput } from './PayloadFieldInput';
import { buildPayload, recordFormError, todayText, type FieldValues } from './recordForm';

const useStyles = makeStyles({
  surface: dialogSurfaceStyle('600px'),
  content: dialogStackStyle,
  description: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  fields: { display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(220px, 1fr))', gap: tokens.spacingHorizontalM },
});

export interface RecordEventDialogProps {
  open: boolean;
  track: ProcedureTrack;
  stageCode: string | null;
  /** The failure of the last operation, shown when the dialog has none of its own. */
  actionError: string | null;
  onRecord: (event: NewEvent) => Promise<boolean>;
  onClose: () => void;
}

/** "记录事件": the event type, its date and the facts its payload schema asks for. */
export function RecordEventDialog({ open, track, stageCode, actionError, onRecord, onClose }: RecordEventDialogProps) {
  const styles = useStyles();
  const [type, setType] = useState<string | null>(null);
  const [occurredAt, setOccurredAt] = useState(() => todayText());
  const [values, setValues] = useState<FieldValues>({});
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const eventType = track.events.find((event) => event.code === type);
  const fields = payloadFields(eventType);
  const stageCodes = track.stages.map((stage) => stage.code);

  const choose = (code: string) => {
    if (code === type) return;
    setType(code);
    setValues({});
    setError(null);
  };

  const close = () => {
    if (!busy) onClose();
  };

  const submit = async () => {
    if (!type || busy) return;
    const problem = recordFormError(occurredAt, fields, values);
    setError(problem);
    if (problem) return;
    setBusy(true);
    const recorded = await onRecord({ type, occurredAt, payload: buildPayload(fields, values) });
    setBusy(false);
    if (!recorded) return;
    setType(null);
    setOccurredAt(todayText());
    setValues({});
    onClose();
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && close()}>
      <FormDialogSurface surfaceClassName={styles.surface} onSubmit={() => void submit()} disabled={!type || busy}>
        <DialogBody>
          <DialogTitle>记录事件</DialogTitle>
          <DialogContent className={styles.content}>
            <Field label="事件类型" required>
              <EventPicker
                events={track.events}
                stageCodes={stageCodes}
                stageCode={stageCode}
                selected={type}
                onSelect={choose}
                disabled={busy}
              />
            </Field>
            {eventType?.description && <Text className={styles.description}>{humanizeDescription(eventType.description)}</Text>}
            <Field label="发生日期" required>
              <DatePicker value={occurredAt} ariaLabel="发生日期" disabled={busy} onChange={setOccurredAt} />
            </Field>
            {fields.length > 0 && (
              <div className={styles.fields}>
                {fields.map((field) => (
                  <PayloadFieldInput
                    key={`${type}:${field.key}`}
                    field={field}
                    value={values[field.key]}
                    disabled={busy}
                    onChange={(value) => setValues((current) => ({ ...current, [field.key]: value }))}
                  />
                ))}
              </div>
            )}
            <ErrorBar message={error ?? actionError} />
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={close}>
              取消
            </Button>
            <SubmitButton disabled={!type || busy}>{busy ? '记录中…' : '记录事件'}</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
