import { useMemo, useState } from 'react';
import { PartiesPanel } from '../../../features/parties/PartiesPanel';
import { createPartiesStore } from '../../../features/parties/partiesStore';
import { useSessionServices } from '../../../features/session/sessionServices';
import { VoiceFill } from '../../../features/voice/VoiceFill';
import { useStore } from '../../../shared/store';
import type { CaseController } from '../caseController';

/** 当事人: the case's parties, entered by hand or extracted from analysed materials, in the case's own order. */
export function PartiesTab({ controller }: { controller: CaseController }) {
  const { api } = useSessionServices();
  const [store] = useState(() => {
    const container = { kind: 'matter', id: controller.matterId } as const;
    return createPartiesStore(container, api.main.container(container).parties);
  });
  const materials = useStore(controller.materials.state, (s) => s.materials);
  const analysed = useMemo(
    () => materials.filter((m) => m.analysisStatus === 'completed').map((m) => ({ id: m.id, title: m.title || m.filename })),
    [materials],
  );
  return <PartiesPanel store={store} analysed={analysed} voice={(host) => <VoiceFill {...host} />} />;
}
