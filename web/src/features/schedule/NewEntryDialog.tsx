import { useEffect, useEffectEvent, useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogTitle, Field, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FormDialogSurface, SubmitButton } from '../../shared/controls/DialogForm';
import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { OptionSelect } from '../../shared/controls/OptionSelect';

const useStyles = makeStyles({
  content: dialogStackStyle,
  lead: { color: tokens.colorNeutralForeground2 },
});

export interface NewEntryDialogProps {
  open: boolean;
  /** The cloud cases a manual task can go under. */
  cases: ReadonlyArray<{ matterId: string; name: string }>;
  onNext: (matterId: string) => void;
  onClose: () => void;
}

/** "新增日程 · 选择案件": the first step of a manual entry; the task dialog follows. */
export function NewEntryDialog({ open, cases, onNext, onClose }: NewEntryDialogProps) {
  const styles = useStyles();
  const [matterId, setMatterId] = useState('');

  // Each opening starts from the first case; a later snapshot does not change the choice.
  const reset = useEffectEvent(() => setMatterId(cases[0]?.matterId ?? ''));
  useEffect(() => {
    if (open) reset();
  }, [open]);

  const chosen = cases.some((item) => item.matterId === matterId) ? matterId : '';
  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_event, data) => !data.open && onClose()}>
      <FormDialogSurface onSubmit={() => chosen && onNext(chosen)} disabled={!chosen}>
        <DialogBody>
          <DialogTitle>新增日程 · 选择案件</DialogTitle>
          <DialogContent className={styles.content}>
            <Text className={styles.lead}>日程挂在案件下，与案件工作区的任务页同一张表；新增后工作台与日程一起更新。</Text>
            {cases.length === 0 ? (
              <Text>还没有云端案件，先新建或绑定案件再加日程</Text>
            ) : (
              <Field label="案件">
                <OptionSelect value={chosen} onChange={setMatterId} options={cases.map((item) => ({ value: item.matterId, label: item.name }))} ariaLabel="案件" />
              </Field>
            )}
          </DialogContent>
          <DialogActions>
            <Button appearance="secondary" onClick={onClose}>
              取消
            </Button>
            <SubmitButton disabled={!chosen}>下一步</SubmitButton>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
