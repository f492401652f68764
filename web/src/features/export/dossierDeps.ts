import type { CloudApi } from '@vemo/norvane-api';
import { platformFetch } from '../../cloud/platformFetch';
import { saveCaseFile } from '../../platform/caseBridge';
import type { DossierRunDeps } from './dossierRun';

export type DossierCalls = Pick<CloudApi['main'], 'container' | 'overview' | 'files'>;

/** The dossier's cloud reads, the export package (loaded only when a dossier is made) and the save into Downloads. */
export function dossierDeps(main: DossierCalls, matterId: string): DossierRunDeps & { loadSummary: () => Promise<string> } {
  return {
    loadSummary: async () => (await main.overview.markdown(matterId)).markdown ?? '',
    listParties: () => main.container({ kind: 'matter', id: matterId }).parties.list(),
    downloadUrl: (fileId) => main.files.downloadUrl(fileId),
    fetchFile: (url) => platformFetch(url),
    build: async (dossier) => (await import('@vemo/doc-export')).exportDossier(dossier),
    save: (fileName, content) => saveCaseFile(null, fileName, content),
  };
}
