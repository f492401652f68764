import { useRef, useState, type ReactNode } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  frame: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  hint: { color: tokens.colorNeutralForeground3 },
  actions: { display: 'flex', justifyContent: 'flex-end', gap: tokens.spacingHorizontalS },
});

export interface EditorFrameProps {
  /** Saves the edited content; the frame shows "保存中…" until it settles. */
  onSave: () => Promise<unknown>;
  onCancel: () => void;
  /** A line above the buttons. */
  hint?: string;
  children: ReactNode;
}

/** The editors' common frame: their fields, "取消" and "保存为新版本"; ⌘ or Ctrl with Enter saves. */
export function EditorFrame({ onSave, onCancel, hint, children }: EditorFrameProps) {
  const styles = useStyles();
  const [saving, setSaving] = useState(false);
  const running = useRef(false);

  const save = async () => {
    if (running.current) return;
    running.current = true;
    setSaving(true);
    try {
      await onSave();
    } finally {
      running.current = false;
      setSaving(false);
    }
  };

  return (
    <div
      className={styles.frame}
      onKeyDown={(event) => {
        if (event.key === 'Enter' && (event.metaKey || event.ctrlKey) && !event.nativeEvent.isComposing) {
          event.preventDefault();
          void save();
        }
      }}
    >
      {children}
      {hint && (
        <Text size={200} className={styles.hint}>
          {hint}
        </Text>
      )}
      <div className={styles.actions}>
        <Button appearance="secondary" disabled={saving} onClick={onCancel}>
          取消
        </Button>
        <Button appearance="primary" disabled={saving} onClick={() => void save()}>
          {saving ? '保存中…' : '保存为新版本'}
        </Button>
      </div>
    </div>
  );
}
