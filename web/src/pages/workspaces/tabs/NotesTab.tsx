import { useState } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { NotesPanel } from '../../../features/records/NotesPanel';
import { createNotesStore } from '../../../features/records/notesStore';
import { useChatDictation } from '../../../features/voice/useDictation';

/** 便签: the workspace's notes, as a case's records tab shows them. */
export function NotesTab({ main, workspaceId, readOnly }: { main: CloudApi['main']; workspaceId: string; readOnly: boolean }) {
  const [store] = useState(() => {
    const container = { kind: 'workspace', id: workspaceId } as const;
    return createNotesStore(container, main.container(container).notes);
  });
  return <NotesPanel store={store} dictate={useChatDictation} readOnly={readOnly} />;
}
