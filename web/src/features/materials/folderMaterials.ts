import type { CloudApi } from '@vemo/norvane-api';
import { platformFetch } from '../../cloud/platformFetch';
import { userMessage } from '../../cloud/userMessage';
import type { CaseFile } from '../../platform/bridgeRecords';
import { readCaseFile, saveCaseFile } from '../../platform/caseBridge';
import { localStorageKeys, type KeyValueStorage } from '../../platform/storage';
import { createStore } from '../../shared/store';
import type { Uploader } from '../../shared/upload/uploads';
import { readLinks, removeLinksTo, writeLink, type MaterialLinks } from './materialLinks';
import type { MaterialRow } from './materialRows';
import { ACTION_FAILED, type MaterialsNotices, type MaterialsStore } from './materialsStore';

export const NO_FOLDER_UPLOAD = '案件没有关联本机文件夹，不能按路径上传';
export const ALREADY_ATTACHED = '已在案件中';
export const uploadedText = (name: string) => `已归入案件「${name}」，正在识别`;
export const savedToText = (path: string) => `已保存到 ${path}`;
export const downloadFailedText = (status: number) => `下载失败（${status}）`;

export interface BulkProgress {
  done: number;
  total: number;
}

export interface FolderMaterialsState {
  materialLinks: MaterialLinks;
  bulkUpload: BulkProgress | null;
}

export interface FolderMaterialsDeps {
  matterId: string;
  downloadUrl: CloudApi['main']['files']['downloadUrl'];
  uploader: Pick<Uploader, 'checkUpload' | 'uploadFile'>;
  /** The linked folder, or null. */
  sourcePath(): string | null;
  /** Lists the linked folder again. */
  refreshFiles(): Promise<void>;
  notify: MaterialsNotices;
  /** A failure of one file in a run over several; the case page's error line shows the last. */
  reportError(text: string): void;
  bridge?: { readCaseFile: typeof readCaseFile; saveCaseFile: typeof saveCaseFile };
  storage?: KeyValueStorage;
}

/**
 * The case's local folder on top of its materials: which folder file was uploaded as which cloud file (kept on
 * this machine), uploads by path, downloads into the folder, and removals that drop the links.
 */
export function createFolderMaterials(materials: MaterialsStore, deps: FolderMaterialsDeps) {
  const { matterId, uploader, notify } = deps;
  const bridge = deps.bridge ?? { readCaseFile, saveCaseFile };
  const storage = deps.storage ?? localStorageKeys;
  const state = createStore<FolderMaterialsState>({ materialLinks: readLinks(storage, matterId), bulkUpload: null });
  const merge = (fields: Partial<FolderMaterialsState>) => state.set((current) => ({ ...current, ...fields }));

  /** Uploads one folder file into the case; answers false when the case already held it. */
  async function uploadOne(file: CaseFile, announce: boolean): Promise<boolean> {
    const folder = deps.sourcePath();
    if (!folder) throw new Error(NO_FOLDER_UPLOAD);
    const refusal = uploader.checkUpload(file.name, Number(file.sizeBytes));
    if (refusal) throw new Error(refusal);
    return materials.withBusy(file.relativePath, async () => {
      const content = await bridge.readCaseFile(`${folder}/${file.relativePath}`);
      const confirmed = await uploader.uploadFile(content, file.name);
      if (!(await materials.attachUploaded(confirmed, file.name))) {
        notify.success(ALREADY_ATTACHED);
        await materials.reloadMaterials();
        return false;
      }
      merge({ materialLinks: writeLink(storage, matterId, file.relativePath, confirmed.id) });
      if (announce) notify.success(uploadedText(file.name));
      return true;
    });
  }

  return {
    state,

    async uploadLocalFile(file: CaseFile): Promise<void> {
      await uploadOne(file, true);
    },

    /** The pending folder files one after another; each failure goes to the error line and the run goes on. */
    async uploadAllLocal(files: readonly CaseFile[]): Promise<{ ok: number; failed: number }> {
      let ok = 0;
      let failed = 0;
      merge({ bulkUpload: { done: 0, total: files.length } });
      try {
        for (const file of files) {
          if (materials.isDisposed()) break;
          try {
            await uploadOne(file, false);
            ok += 1;
          } catch (error) {
            failed += 1;
            deps.reportError(userMessage(error, ACTION_FAILED));
          }
          merge({ bulkUpload: { done: ok + failed, total: files.length } });
        }
      } finally {
        if (!materials.isDisposed()) merge({ bulkUpload: null });
      }
      if (failed === 0) notify.success(`已归入 ${ok} 份材料，正在识别`);
      else notify.warn(`已归入 ${ok} 份，${failed} 份失败——失败原因见页面顶部`);
      return { ok, failed };
    },

    /** Saves the material into the linked folder, or the Downloads folder without one. */
    async downloadMaterial(material: MaterialRow): Promise<void> {
      await materials.withBusy(material.id, async () => {
        const { url } = await deps.downloadUrl(material.fileId);
        // A signed address: it carries its own right to read, so no bearer header goes with it.
        const answer = await platformFetch(url);
        if (!answer.ok) throw new Error(downloadFailedText(answer.status));
        const folder = deps.sourcePath();
        const saved = await bridge.saveCaseFile(folder, material.filename, await answer.blob());
        notify.success(savedToText(saved));
        if (folder) await deps.refreshFiles();
      });
    },

    /** Removes the material from the case; the folder file stays, its link goes. */
    async removeMaterial(material: MaterialRow): Promise<void> {
      await materials.removeMaterial(material);
      merge({ materialLinks: removeLinksTo(storage, matterId, material.fileId) });
    },
  };
}

export type FolderMaterials = ReturnType<typeof createFolderMaterials>;
