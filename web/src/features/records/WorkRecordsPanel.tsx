import { Button } from '@fluentui/react-components';
import { Plus } from 'lucide-react';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { TabSection } from '../../shared/controls/TabSection';
import { useRegisterDialog } from '../../shared/hooks/useRegisterDialog';
import type { VoiceFillSlot } from '../../shared/hooks/useVoiceFilled';
import { useStore } from '../../shared/store';
import type { WorkRecord } from './workRecords';
import { WorkRecordDialog } from './WorkRecordDialog';
import { WorkRecordsSection } from './WorkRecordsSection';
import type { WorkRecordsStore } from './workRecordsStore';

export interface WorkRecordsPanelProps {
  store: WorkRecordsStore;
  /** No "新增记录" and no row buttons. */
  readOnly?: boolean;
  voice?: VoiceFillSlot;
}

type RecordDialog = { record: WorkRecord | null };

/** "工作记录 · {n}": the container's records, loaded when the panel shows, with the record dialog. */
export function WorkRecordsPanel({ store, readOnly = false, voice }: WorkRecordsPanelProps) {
  const count = useStore(store.state, (s) => s.records?.length ?? 0);
  const error = useStore(store.state, (s) => s.error);
  const { dialog, setDialog, closeDialog } = useRegisterDialog<RecordDialog>(store);

  return (
    <>
      <TabSection
        title={`工作记录 · ${count}`}
        actions={
          !readOnly && (
            <Button size="small" appearance="primary" icon={<Plus size={14} />} onClick={() => setDialog({ record: null })}>
              新增记录
            </Button>
          )
        }
      >
        {dialog === null && <ErrorBar message={error} onDismiss={store.clearError} />}
        <WorkRecordsSection store={store} readOnly={readOnly} onEdit={store.canEdit ? (record) => setDialog({ record }) : undefined} />
      </TabSection>
      <WorkRecordDialog
        open={dialog !== null}
        record={dialog?.record ?? null}
        error={dialog !== null ? error : null}
        onSave={(body) => (dialog?.record ? store.edit(dialog.record, body) : store.add(body))}
        onClose={closeDialog}
        voice={voice}
      />
    </>
  );
}
