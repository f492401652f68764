import { useMemo } from 'react';
import { mergeRows, pendingLocalFiles, type MergedRow } from '../../features/materials/mergeRows';
import type { CaseFile } from '../../platform/bridgeRecords';
import { useStore } from '../../shared/store';
import type { CaseController } from './caseController';

export interface MaterialRows {
  rows: MergedRow[];
  pendingLocalFiles: CaseFile[];
}

/** The materials tab's rows and the folder files not yet in the case, from the controller's state. */
export function useMaterialRows(controller: CaseController): MaterialRows {
  const diskFiles = useStore(controller.state, (s) => s.diskFiles);
  const materials = useStore(controller.materials.state, (s) => s.materials);
  const links = useStore(controller.folder.state, (s) => s.materialLinks);
  return useMemo(
    () => ({
      rows: mergeRows(diskFiles, materials, links, Math.floor(Date.now() / 1000)),
      pendingLocalFiles: pendingLocalFiles(diskFiles, materials, links),
    }),
    [diskFiles, materials, links],
  );
}
