import { useState } from 'react';
import { makeStyles, tokens } from '@fluentui/react-components';
import { NotesPanel } from '../../../features/records/NotesPanel';
import { createNotesStore } from '../../../features/records/notesStore';
import { WorkRecordsPanel } from '../../../features/records/WorkRecordsPanel';
import { createWorkRecordsStore } from '../../../features/records/workRecordsStore';
import { useSessionServices } from '../../../features/session/sessionServices';
import { useChatDictation } from '../../../features/voice/useDictation';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import type { CaseController } from '../caseController';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXL, minWidth: 0 },
});

/** 记录: the case's notes above its work records. */
export function RecordsTab({ controller }: { controller: CaseController }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [stores] = useState(() => {
    const container = { kind: 'matter', id: controller.matterId } as const;
    const calls = api.main.container(container);
    return { notes: createNotesStore(container, calls.notes), records: createWorkRecordsStore(container, calls.records) };
  });
  return (
    <div className={styles.tab}>
      <NotesPanel store={stores.notes} dictate={useChatDictation} />
      <WorkRecordsPanel store={stores.records} voice={(host) => <VoiceFill {...host} />} />
    </div>
  );
}
