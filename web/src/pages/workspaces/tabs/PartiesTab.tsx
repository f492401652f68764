import { useState } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { PartiesPanel } from '../../../features/parties/PartiesPanel';
import { createPartiesStore } from '../../../features/parties/partiesStore';
import { VoiceFill } from '../../../features/voice/VoiceFill';

/** 当事人: the workspace's parties, merged into the case's on attach. */
export function PartiesTab({ main, workspaceId, readOnly }: { main: CloudApi['main']; workspaceId: string; readOnly: boolean }) {
  const [store] = useState(() => {
    const container = { kind: 'workspace', id: workspaceId } as const;
    return createPartiesStore(container, main.container(container).parties);
  });
  return <PartiesPanel store={store} readOnly={readOnly} voice={(host) => <VoiceFill {...host} />} />;
}
