import { useEffect, useState } from 'react';
import { Button, makeStyles, tokens } from '@fluentui/react-components';
import { Plus } from 'lucide-react';
import { NotesSection } from '../../../features/records/NotesSection';
import { createNotesStore } from '../../../features/records/notesStore';
import type { WorkRecord } from '../../../features/records/workRecords';
import { WorkRecordDialog } from '../../../features/records/WorkRecordDialog';
import { WorkRecordsSection } from '../../../features/records/WorkRecordsSection';
import { createWorkRecordsStore } from '../../../features/records/workRecordsStore';
import { useSessionServices } from '../../../features/session/sessionServices';
import { useChatDictation } from '../../../features/voice/useDictation';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { useStore } from '../../../shared/store';
import type { CaseController } from '../caseController';
import { TabSection } from './TabSection';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXL, minWidth: 0 },
});

type RecordDialog = { record: WorkRecord | null } | null;

/** 记录: the case's notes above its work records. */
export function RecordsTab({ controller }: { controller: CaseController }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [stores] = useState(() => {
    const container = { kind: 'matter', id: controller.matterId } as const;
    const calls = api.main.container(container);
    return { notes: createNotesStore(container, calls.notes), records: createWorkRecordsStore(container, calls.records) };
  });
  const noteCount = useStore(stores.notes.state, (s) => s.notes?.length ?? 0);
  const recordCount = useStore(stores.records.state, (s) => s.records?.length ?? 0);
  const recordError = useStore(stores.records.state, (s) => s.error);
  const [dialog, setDialog] = useState<RecordDialog>(null);

  useEffect(() => {
    void stores.notes.load();
    void stores.records.load();
  }, [stores]);

  const closeDialog = () => {
    setDialog(null);
    stores.records.clearError();
  };

  return (
    <div className={styles.tab}>
      <TabSection title={`便签 · ${noteCount}`}>
        <NotesSection store={stores.notes} dictate={useChatDictation} />
      </TabSection>
      <TabSection
        title={`工作记录 · ${recordCount}`}
        actions={
          <Button size="small" appearance="primary" icon={<Plus size={14} />} onClick={() => setDialog({ record: null })}>
            新增记录
          </Button>
        }
      >
        {dialog === null && <ErrorBar message={recordError} onDismiss={stores.records.clearError} />}
        <WorkRecordsSection store={stores.records} onEdit={(record) => setDialog({ record })} />
      </TabSection>
      <WorkRecordDialog
        open={dialog !== null}
        record={dialog?.record ?? null}
        error={dialog !== null ? recordError : null}
        onSave={(body) => (dialog?.record ? stores.records.edit(dialog.record, body) : stores.records.add(body))}
        onClose={closeDialog}
        voice={(host) => <VoiceFill {...host} />}
      />
    </div>
  );
}
