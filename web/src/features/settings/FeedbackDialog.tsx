import { useState } from 'react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogTitle, Field, Text, Textarea, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { FormDialogSurface } from '../../shared/controls/DialogForm';
import { OptionSelect } from '../../shared/controls/OptionSelect';
import { toast } from '../../shared/toast';
import { DEFAULT_CATEGORY, FEEDBACK_BLANK, FEEDBACK_CATEGORIES, MAX_FEEDBACK, feedbackIntro, type FeedbackCategory } from './feedback';

const useStyles = makeStyles({
  content: { display: 'flex', flexDirection: 'column', gap: '12px' },
  intro: { color: tokens.colorNeutralForeground3 },
  counter: { alignSelf: 'flex-end', color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

export interface FeedbackDialogProps {
  api: CloudApi;
  open: boolean;
  pageRef: string | null;
  onClose: () => void;
  onSubmitted?: () => void;
}

/** Feedback with its category and the page it came from; ⌘/Ctrl+Enter sends from the text. */
export function FeedbackDialog({ api, open, pageRef, onClose, onSubmitted }: FeedbackDialogProps) {
  const styles = useStyles();
  const [category, setCategory] = useState<FeedbackCategory>(DEFAULT_CATEGORY);
  const [text, setText] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);

  const submit = async () => {
    if (sending) return;
    if (!text.trim()) {
      setError(FEEDBACK_BLANK);
      return;
    }
    setError(null);
    setSending(true);
    try {
      await api.main.feedback.create({ category, text, pageRef: pageRef ?? '' });
      toast.success('反馈已提交，感谢');
      setText('');
      setCategory(DEFAULT_CATEGORY);
      onSubmitted?.();
      onClose();
    } catch (e) {
      setError(userMessage(e, '提交失败，请稍后重试'));
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog
      open={open}
      modalType="modal"
      onOpenChange={(_e, data) => {
        if (!data.open && !sending) onClose();
      }}
    >
      <FormDialogSurface onSubmit={() => void submit()} disabled={sending}>
        <DialogBody>
          <DialogTitle>反馈</DialogTitle>
          <DialogContent className={styles.content}>
            <Text className={styles.intro}>{feedbackIntro(pageRef)}</Text>
            <Field label="类别">
              <OptionSelect
                ariaLabel="反馈类别"
                value={category}
                options={FEEDBACK_CATEGORIES}
                disabled={sending}
                onChange={(value) => setCategory(value as FeedbackCategory)}
              />
            </Field>
            <Field label="内容" validationMessage={error ?? undefined} validationState={error ? 'error' : 'none'}>
              <Textarea
                rows={6}
                maxLength={MAX_FEEDBACK}
                placeholder="发生了什么、你期望的结果是什么…"
                value={text}
                disabled={sending}
                onChange={(_e, data) => setText(data.value)}
              />
            </Field>
            <Text className={styles.counter} aria-live="polite">{`${text.length}/${MAX_FEEDBACK}`}</Text>
          </DialogContent>
          <DialogActions>
            <Button disabled={sending} onClick={onClose}>
              取消
            </Button>
            <Tooltip content="⌘/Ctrl+Enter 提交" relationship="description">
              <Button type="submit" appearance="primary" disabled={sending}>
                {sending ? '提交中…' : '提交'}
              </Button>
            </Tooltip>
          </DialogActions>
        </DialogBody>
      </FormDialogSurface>
    </Dialog>
  );
}
