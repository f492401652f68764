import { useState } from 'react';
import { Button, Spinner, Text, Textarea, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { Mic } from 'lucide-react';
import { DialogForm, SubmitButton } from '../../shared/controls/DialogForm';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';
import { noDictation, type DictationHook } from '../../shared/voice/dictation';
import { SpeechBar } from '../../shared/voice/SpeechBar';
import { NoteRow } from './NoteRow';
import type { NotesStore } from './notesStore';

const useStyles = makeStyles({
  composer: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS, padding: `${tokens.spacingVerticalS} 0` },
  composerLine: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  keys: { marginLeft: 'auto', color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
  failure: { color: tokens.colorPaletteRedForeground1, padding: `${tokens.spacingVerticalM} ${tokens.spacingHorizontalM}` },
});

export interface NotesSectionProps {
  store: NotesStore;
  /** Offers "语音输入便签". */
  dictate?: DictationHook;
  /** The notes without the composer or their buttons. */
  readOnly?: boolean;
}

/** The composer and the notes below it, pinned first. */
export function NotesSection({ store, dictate, readOnly = false }: NotesSectionProps) {
  const styles = useStyles();
  const { notes, loadError, busy, error } = useStore(store.state, (s) => s);
  const [draft, setDraft] = useState('');
  // The hook is fixed for the section's life: a page either offers dictation or does not.
  const dictation = (dictate ?? noDictation)((spoken) => setDraft((current) => current + spoken));
  const canAdd = !busy && draft.trim() !== '';
  const add = async () => {
    if (await store.add(draft)) setDraft('');
  };

  let list;
  if (notes === null && loadError) list = <Text className={styles.failure}>便签加载失败：{loadError}</Text>;
  else if (notes === null) list = <Spinner size="tiny" label="加载便签…" labelPosition="after" />;
  else if (notes.length === 0) list = <Text className={styles.empty}>还没有便签，想到什么先记在上面。</Text>;
  else {
    list = notes.map((note) => (
      <NoteRow
        key={note.id}
        note={note}
        busy={busy}
        onTogglePin={() => void store.togglePin(note)}
        onSave={(text) => store.edit(note, text)}
        onDelete={() => void store.remove(note)}
        readOnly={readOnly}
      />
    ));
  }

  return (
    <>
      {!readOnly && (
        <DialogForm className={styles.composer} disabled={!canAdd} onSubmit={() => void add()}>
          <Textarea
            aria-label="新便签"
            rows={2}
            resize="vertical"
            value={draft}
            placeholder="记一条本案的想法、待核实的点或电话沟通要点…"
            onChange={(_e, data) => setDraft(data.value)}
          />
          {dictation.phase === 'idle' ? (
            <div className={styles.composerLine}>
              <Text className={styles.hint}>便签只在本所可见，不进入文书</Text>
              {dictate && (
                <Tooltip content="语音输入：说完点结束，文字接到草稿末尾" relationship="description">
                  <Button size="small" appearance="subtle" icon={<Mic size={14} />} aria-label="语音输入便签" onClick={dictation.start} />
                </Tooltip>
            )}
            <Text className={styles.keys} aria-hidden>
              ⌘ ⏎
            </Text>
            <SubmitButton disabled={!canAdd}>添加</SubmitButton>
          </div>
        ) : (
          <SpeechBar dictation={dictation} />
        )}
      </DialogForm>
      )}
      <ErrorBar message={error} onDismiss={store.clearError} />
      {list}
    </>
  );
}
