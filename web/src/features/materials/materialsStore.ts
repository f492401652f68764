import { isApiError, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import { platformFetch } from '../../cloud/platformFetch';
import { userMessage } from '../../cloud/userMessage';
import type { CaseFile } from '../../platform/bridgeRecords';
import { readCaseFile, saveCaseFile } from '../../platform/caseBridge';
import { localStorageKeys, type KeyValueStorage } from '../../platform/storage';
import { createStore } from '../../shared/store';
import type { Uploader } from '../../shared/upload/uploads';
import { readLinks, removeLinksTo, writeLink, type MaterialLinks } from './materialLinks';
import { createMaterialPolls } from './materialPolls';
import { attachedRow, isFinalAnalysis, materialRowOf, type MaterialRow } from './materialRows';

export const LIST_FAILED = '材料列表加载失败';
export const NO_FOLDER_UPLOAD = '案件没有关联本机文件夹，不能按路径上传';
export const ALREADY_ATTACHED = '已在案件中';
export const ACTION_FAILED = '操作失败，请重试';
export const REANALYSE_FAILED = '重新解析失败';
export const PIN_FAILED = '置顶失败';
export const SAVE_FAILED = '保存失败';
export const UPLOAD_FAILED = '上传失败';
export const uploadedText = (name: string) => `已归入案件「${name}」，正在识别`;
export const removedText = (title: string) => `已从案件移除「${title}」`;
export const savedToText = (path: string) => `已保存到 ${path}`;
export const downloadFailedText = (status: number) => `下载失败（${status}）`;

export interface BulkProgress {
  done: number;
  total: number;
}

export interface MaterialsState {
  materials: MaterialRow[];
  materialsError: string | null;
  materialLinks: MaterialLinks;
  /** The relativePath or material id an operation works on. */
  busyMaterial: string | null;
  bulkUpload: BulkProgress | null;
  /** Material id → AI index status, for completed materials. */
  indexStatuses: Readonly<Record<string, string>>;
}

export type MaterialCalls = Pick<CloudApi['main']['materials'], 'list' | 'attach' | 'get' | 'patch' | 'remove' | 'analyze' | 'copy' | 'move'> & {
  downloadUrl: CloudApi['main']['files']['downloadUrl'];
  materialIndex: CloudApi['ai']['materialIndex'];
};

export interface MaterialsNotices {
  success(text: string): void;
  warn(text: string): void;
}

export interface MaterialsDeps {
  calls: MaterialCalls;
  uploader: Pick<Uploader, 'checkUpload' | 'uploadFile'>;
  matterId: string;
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

export type EditField = 'title' | 'category';
export type TransferMode = 'copy' | 'move';

/** Runs work whose failure is shown with this operation's own fallback text. */
async function failingWith<T>(fallback: string, work: () => Promise<T>): Promise<T> {
  try {
    return await work();
  } catch (error) {
    throw new Error(userMessage(error, fallback));
  }
}

const isAlreadyAttached = (error: unknown) => isApiError(error) && error.code === 'MATERIAL_ALREADY_ATTACHED';

/**
 * The cloud materials of one case with the local links of its folder files, and every operation on them.
 * Operations the page starts reject with the text to show; `dispose` ends every poll (on unmount or a change of case).
 */
export function createMaterialsStore(deps: MaterialsDeps) {
  const { calls, uploader, matterId, notify } = deps;
  const bridge = deps.bridge ?? { readCaseFile, saveCaseFile };
  const storage = deps.storage ?? localStorageKeys;
  const state = createStore<MaterialsState>({
    materials: [],
    materialsError: null,
    materialLinks: readLinks(storage, matterId),
    busyMaterial: null,
    bulkUpload: null,
    indexStatuses: {},
  });
  const merge = (fields: Partial<MaterialsState>) => state.set((current) => ({ ...current, ...fields }));
  const askedIndex = new Set<string>();
  let listLoad = 0;
  let disposed = false;

  // Each completed material's index status is asked once; a failure is left alone.
  function lookUpIndexes(): void {
    if (disposed) return;
    for (const material of state.get().materials) {
      if (material.analysisStatus !== 'completed' || askedIndex.has(material.id)) continue;
      askedIndex.add(material.id);
      calls
        .materialIndex(material.id)
        .then((answer) => {
          const status = typeof answer?.status === 'string' ? answer.status : null;
          if (status && !disposed) merge({ indexStatuses: { ...state.get().indexStatuses, [material.id]: status } });
        })
        .catch(() => {});
    }
  }

  function setMaterials(edit: (materials: MaterialRow[]) => MaterialRow[]): void {
    state.set((current) => ({ ...current, materials: edit(current.materials) }));
    lookUpIndexes();
  }

  const polls = createMaterialPolls<MaterialRow>({
    read: async (id) => materialRowOf(await calls.get(id)),
    onFresh(row) {
      setMaterials((materials) => materials.map((material) => (material.id === row.id ? row : material)));
      return isFinalAnalysis(row.analysisStatus);
    },
  });

  function putFirst(row: MaterialRow): void {
    setMaterials((materials) => [row, ...materials.filter((material) => material.id !== row.id)]);
    if (!isFinalAnalysis(row.analysisStatus)) polls.start(row.id);
  }

  async function withBusy<T>(mark: string, work: () => Promise<T>): Promise<T> {
    merge({ busyMaterial: mark });
    try {
      return await work();
    } finally {
      if (!disposed) merge({ busyMaterial: null });
    }
  }

  const currentRow = (id: string): MaterialRow => {
    const row = state.get().materials.find((material) => material.id === id);
    if (!row) throw new Error('这份材料已不在列表中，请刷新');
    return row;
  };

  async function reloadMaterials(): Promise<void> {
    const mine = ++listLoad;
    try {
      const page = await calls.list({ containerType: 'matter', containerId: matterId, current: 1, pageSize: 100 });
      if (mine !== listLoad || disposed) return;
      const rows = (page?.records ?? []).map(materialRowOf);
      merge({ materialsError: null });
      setMaterials(() => rows);
      for (const row of rows) if (!isFinalAnalysis(row.analysisStatus)) polls.start(row.id);
    } catch (error) {
      if (mine === listLoad && !disposed) merge({ materialsError: userMessage(error, LIST_FAILED) });
    }
  }

  /** Uploads one folder file into the case; answers false when the case already held it. */
  async function uploadOne(file: CaseFile, announce: boolean): Promise<boolean> {
    const folder = deps.sourcePath();
    if (!folder) throw new Error(NO_FOLDER_UPLOAD);
    const refusal = uploader.checkUpload(file.name, Number(file.sizeBytes));
    if (refusal) throw new Error(refusal);
    return withBusy(file.relativePath, async () => {
      const content = await bridge.readCaseFile(`${folder}/${file.relativePath}`);
      const confirmed = await uploader.uploadFile(content, file.name);
      let attached: ApiRecord;
      try {
        attached = await calls.attach({ containerType: 'matter', containerId: matterId, fileId: confirmed.id });
      } catch (error) {
        if (!isAlreadyAttached(error)) throw error;
        notify.success(ALREADY_ATTACHED);
        await reloadMaterials();
        return false;
      }
      merge({ materialLinks: writeLink(storage, matterId, file.relativePath, confirmed.id) });
      putFirst(attachedRow(attached, confirmed, file.name));
      if (announce) notify.success(uploadedText(file.name));
      return true;
    });
  }

  return {
    state,
    reloadMaterials,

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
          if (disposed) break;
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
        if (!disposed) merge({ bulkUpload: null });
      }
      if (failed === 0) notify.success(`已归入 ${ok} 份材料，正在识别`);
      else notify.warn(`已归入 ${ok} 份，${failed} 份失败——失败原因见页面顶部`);
      return { ok, failed };
    },

    /** Files from the file picker; they get no links. */
    async uploadPickedFiles(files: readonly File[]): Promise<void> {
      if (files.length === 0) return;
      let ok = 0;
      let lastError: string | null = null;
      for (const file of files) {
        if (disposed) return;
        try {
          await withBusy(file.name, async () => {
            const confirmed = await uploader.uploadFile(file, file.name);
            try {
              putFirst(attachedRow(await calls.attach({ containerType: 'matter', containerId: matterId, fileId: confirmed.id }), confirmed, file.name));
            } catch (error) {
              if (!isAlreadyAttached(error)) throw error;
            }
          });
          ok += 1;
        } catch (error) {
          lastError = userMessage(error, '');
        }
      }
      if (lastError !== null) {
        if (ok > 0) throw new Error(`${ok} 份已上传，${files.length - ok} 份失败：${lastError}`);
        throw new Error(lastError || UPLOAD_FAILED);
      }
      notify.success(ok > 1 ? `已归入 ${ok} 份材料` : '已归入案件，正在识别');
    },

    /** Saves the material into the linked folder, or the Downloads folder without one. */
    async downloadMaterial(material: MaterialRow): Promise<void> {
      await withBusy(material.id, async () => {
        const { url } = await calls.downloadUrl(material.fileId);
        // A signed address: it carries its own right to read, so no bearer header goes with it.
        const answer = await platformFetch(url);
        if (!answer.ok) throw new Error(downloadFailedText(answer.status));
        const folder = deps.sourcePath();
        const saved = await bridge.saveCaseFile(folder, material.filename, await answer.blob());
        notify.success(savedToText(saved));
        if (folder) await deps.refreshFiles();
      });
    },

    async removeMaterial(material: MaterialRow): Promise<void> {
      await withBusy(material.id, async () => {
        await calls.remove(material.id);
        polls.stop(material.id);
        setMaterials((materials) => materials.filter((row) => row.id !== material.id));
        merge({ materialLinks: removeLinksTo(storage, matterId, material.fileId) });
        notify.success(removedText(material.title));
      });
    },

    reanalyse(material: MaterialRow): Promise<void> {
      return failingWith(REANALYSE_FAILED, async () => {
        await calls.analyze(material.id, { force: true });
        await reloadMaterials();
      });
    },

    togglePin(material: MaterialRow): Promise<void> {
      return failingWith(PIN_FAILED, async () => {
        await calls.patch(material.id, { version: currentRow(material.id).version, pinned: !material.pinned });
        await reloadMaterials();
      });
    },

    /** Renames or recategorises with the freshest version; a failure reloads, so that a retry carries the new one. */
    async editMaterial(id: string, field: EditField, value: string): Promise<void> {
      const version = currentRow(id).version;
      const trimmed = value.trim();
      try {
        await calls.patch(id, field === 'title' ? { version, title: trimmed } : { version, category: trimmed });
      } catch (error) {
        await reloadMaterials();
        throw new Error(userMessage(error, SAVE_FAILED));
      }
      await reloadMaterials();
      notify.success(field === 'title' ? '已改名' : '已改分类');
    },

    transferMaterial(id: string, mode: TransferMode, to: { type: 'matter' | 'workspace'; id: string }): Promise<void> {
      return failingWith(mode === 'copy' ? '复制失败' : '移动失败', async () => {
        await (mode === 'copy' ? calls.copy(id, { to }) : calls.move(id, { to }));
        await reloadMaterials();
      });
    },

    dispose(): void {
      disposed = true;
      listLoad += 1;
      polls.dispose();
    },
  };
}

export type MaterialsStore = ReturnType<typeof createMaterialsStore>;
