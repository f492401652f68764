import { useEffect, useState } from 'react';
import { Mic } from 'lucide-react';
import { Button, Dialog, DialogActions, DialogBody, DialogContent, DialogSurface, DialogTitle, Text, Textarea, makeStyles, tokens } from '@fluentui/react-components';

import { dialogStackStyle } from '../../shared/controls/dialogStyles';
import { noDictation, type DictationHook } from '../../shared/voice/dictation';
import { SpeechBar } from '../../shared/voice/SpeechBar';

const useStyles = makeStyles({
  content: dialogStackStyle,
  hint: { color: tokens.colorNeutralForeground3 },
  voice: { display: 'flex', justifyContent: 'flex-end' },
});

export interface InstructionDialogProps {
  open: boolean;
  title: string;
  hint: string;
  placeholder: string;
  confirmLabel: string;
  /** The text must not be blank. */
  required: boolean;
  /** Runs with the trimmed text; the dialog closes once it returned, whatever the result. */
  onSubmit: (text: string) => Promise<unknown>;
  onClose: () => void;
  /** The page's dictation hook; recognised text is appended. */
  dictate?: DictationHook;
}

/** 重新起草 and 改写: one instruction, sent with ⌘/Ctrl+Enter or the confirm button. */
export function InstructionDialog({ open, title, hint, placeholder, confirmLabel, required, onSubmit, onClose, dictate }: InstructionDialogProps) {
  const styles = useStyles();
  const [text, setText] = useState('');
  // The hook is fixed for the dialog's life: a page either offers dictation or does not.
  const dictation = (dictate ?? noDictation)((spoken) => setText((current) => current + spoken));
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    if (open) {
      setText('');
      setBusy(false);
    }
  }, [open]);

  const trimmed = text.trim();
  const canSubmit = !busy && (!required || trimmed !== '');
  const submit = async () => {
    if (!canSubmit) return;
    setBusy(true);
    try {
      await onSubmit(trimmed);
    } finally {
      setBusy(false);
      onClose();
    }
  };

  return (
    <Dialog open={open} modalType="modal" onOpenChange={(_e, data) => !data.open && !busy && onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{title}</DialogTitle>
          <DialogContent className={styles.content}>
            <Text className={styles.hint}>{hint}</Text>
            <Textarea
              rows={4}
              aria-label={title}
              placeholder={placeholder}
              value={text}
              disabled={busy}
              onChange={(_e, data) => setText(data.value)}
              onKeyDown={(event) => {
                if (event.key === 'Enter' && (event.metaKey || event.ctrlKey)) {
                  event.preventDefault();
                  void submit();
                }
              }}
            />
            {dictate && (
              <div className={styles.voice}>
                {dictation.phase === 'idle' ? (
                  <Button size="small" appearance="subtle" icon={<Mic size={14} />} disabled={busy} onClick={dictation.start}>
                    口述
                  </Button>
                ) : (
                  <SpeechBar dictation={dictation} />
                )}
              </div>
            )}
          </DialogContent>
          <DialogActions>
            <Button disabled={busy} onClick={onClose}>
              取消
            </Button>
            <Button appearance="primary" title="⌘/Ctrl+Enter 提交" disabled={!canSubmit} onClick={() => void submit()}>
              {busy ? '提交中…' : confirmLabel}
            </Button>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );
}
