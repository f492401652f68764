import { useEffect } from 'react';
import { TabSection } from '../../shared/controls/TabSection';
import { useStore } from '../../shared/store';
import type { DictationHook } from '../../shared/voice/dictation';
import { NotesSection } from './NotesSection';
import type { NotesStore } from './notesStore';

export interface NotesPanelProps {
  store: NotesStore;
  dictate?: DictationHook;
  readOnly?: boolean;
}

/** "便签 · {n}": the container's notes, loaded when the panel shows. */
export function NotesPanel({ store, dictate, readOnly = false }: NotesPanelProps) {
  const count = useStore(store.state, (s) => s.notes?.length ?? 0);
  useEffect(() => {
    void store.load();
  }, [store]);
  return (
    <TabSection title={`便签 · ${count}`}>
      <NotesSection store={store} dictate={dictate} readOnly={readOnly} />
    </TabSection>
  );
}
