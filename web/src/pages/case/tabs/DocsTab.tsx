import type { WorkspaceRecord } from '@vemo/norvane-api';
import { DocumentsTab } from '../../../features/documents/DocumentsTab';
import { useSessionServices } from '../../../features/session/sessionServices';
import { useChatDictation } from '../../../features/voice/useDictation';
import { useStore } from '../../../shared/store';
import type { CaseController } from '../caseController';

/** 文书: the case's documents, drafted with the case's type, role and cause. */
export function DocsTab({ controller, onOpenWorkspace }: { controller: CaseController; onOpenWorkspace: (workspace: WorkspaceRecord) => void }) {
  const { api } = useSessionServices();
  const item = useStore(controller.state, (s) => s.item);
  const causeCode = useStore(controller.state, (s) => {
    const code = s.bundle?.detail.matter.causeCode;
    return typeof code === 'string' && code !== '' ? code : null;
  });
  return (
    <DocumentsTab
      api={api}
      container={{ type: 'matter', id: controller.matterId }}
      caseType={item.caseType || null}
      caseRole={item.role || null}
      causeCode={causeCode}
      dictate={useChatDictation}
      onOpenWorkspace={onOpenWorkspace}
    />
  );
}
