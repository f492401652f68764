import { useState } from 'react';
import { Button, Text, Textarea, Tooltip, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { Pin } from 'lucide-react';
import { DialogForm, SubmitButton } from '../../shared/controls/DialogForm';
import { recordRowBodyStyle, recordRowStyle } from '../../shared/controls/rowStyles';
import { dateTimeLabel } from '../../shared/dates';
import { sourceLabel, type Note } from './notes';

const useStyles = makeStyles({
  row: { ...recordRowStyle, alignItems: 'flex-start' },
  body: recordRowBodyStyle,
  text: { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200, display: 'flex', alignItems: 'center', gap: '2px' },
  actions: { display: 'flex', gap: tokens.spacingHorizontalXS, marginLeft: 'auto' },
  editor: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, flex: '1 1 100%' },
  editorActions: { display: 'flex', justifyContent: 'flex-end', gap: tokens.spacingHorizontalS },
});

export interface NoteRowProps {
  note: Note;
  busy: boolean;
  onTogglePin: () => void;
  onSave: (text: string) => Promise<boolean>;
  onDelete: () => void;
  /** The note without its buttons. */
  readOnly?: boolean;
}

/** One note, or its inline editor. */
export function NoteRow({ note, busy, onTogglePin, onSave, onDelete, readOnly = false }: NoteRowProps) {
  const styles = useStyles();
  const [editing, setEditing] = useState<string | null>(null);

  if (editing !== null) {
    const canSave = !busy && editing.trim() !== '';
    const save = async () => {
      if (await onSave(editing)) setEditing(null);
    };
    return (
      <div className={styles.row}>
        <DialogForm className={styles.editor} disabled={!canSave} onSubmit={() => void save()}>
          <Textarea aria-label="编辑便签" rows={3} value={editing} onChange={(_e, data) => setEditing(data.value)} autoFocus />
          <div className={styles.editorActions}>
            <Button size="small" disabled={busy} onClick={() => setEditing(null)}>
              取消
            </Button>
            <Tooltip content="⌘/Ctrl+Enter 保存" relationship="description">
              <SubmitButton disabled={!canSave}>保存</SubmitButton>
            </Tooltip>
          </div>
        </DialogForm>
      </div>
    );
  }

  return (
    <div className={mergeClasses('note-row', styles.row)}>
      <div className={styles.body}>
        <Text className={styles.text}>{note.text}</Text>
        <Text className={styles.meta}>
          {note.pinned && (
            <>
              <Pin size={12} aria-hidden /> 置顶{' '}
            </>
          )}
          {dateTimeLabel(note.updatedAt)}
          {note.sourceRef && ` · 来自${sourceLabel(note.sourceRef.kind)}`}
        </Text>
      </div>
      {!readOnly && (
        <div className={styles.actions}>
          <Button size="small" appearance="subtle" disabled={busy} onClick={onTogglePin}>
            {note.pinned ? '取消置顶' : '置顶'}
          </Button>
          <Button size="small" appearance="subtle" disabled={busy} onClick={() => setEditing(note.text)}>
            编辑
          </Button>
          <Button size="small" appearance="subtle" disabled={busy} onClick={onDelete}>
            删除
          </Button>
        </div>
      )}
    </div>
  );
}
