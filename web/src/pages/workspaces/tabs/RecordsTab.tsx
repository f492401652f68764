import { useState } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { WorkRecordsPanel } from '../../../features/records/WorkRecordsPanel';
import { createWorkRecordsStore } from '../../../features/records/workRecordsStore';
import { VoiceFill } from '../../../features/voice/VoiceFill';

/** 记录: the workspace's work records, as a case's records tab shows them. */
export function RecordsTab({ main, workspaceId, readOnly }: { main: CloudApi['main']; workspaceId: string; readOnly: boolean }) {
  const [store] = useState(() => {
    const container = { kind: 'workspace', id: workspaceId } as const;
    return createWorkRecordsStore(container, main.container(container).records);
  });
  return <WorkRecordsPanel store={store} readOnly={readOnly} voice={(host) => <VoiceFill {...host} />} />;
}
