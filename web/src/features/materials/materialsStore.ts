import { isApiError, type ApiRecord, type CloudApi, type ContainerRef } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { createStore } from '../../shared/store';
import type { Uploader } from '../../shared/upload/uploads';
import { createMaterialPolls } from './materialPolls';
import { attachedRow, isFinalAnalysis, materialRowOf, type MaterialRow } from './materialRows';

export const LIST_FAILED = '材料列表加载失败';
export const ACTION_FAILED = '操作失败，请重试';
export const REANALYSE_FAILED = '重新解析失败';
export const PIN_FAILED = '置顶失败';
export const SAVE_FAILED = '保存失败';
export const UPLOAD_FAILED = '上传失败';
export const REMOVE_FAILED = '移除失败';

/** What a lawyer calls the container: "案件" or "工作区". */
export const placeName = (container: ContainerRef) => (container.kind === 'matter' ? '案件' : '工作区');
export const alreadyInText = (container: ContainerRef, name: string) => `「${name}」已在${placeName(container)}中`;
export const removedText = (container: ContainerRef, title: string) => `已从${placeName(container)}移除「${title}」`;

export interface MaterialsState {
  materials: MaterialRow[];
  materialsError: string | null;
  /** The relativePath or material id an operation works on. */
  busyMaterial: string | null;
  /** Material id → AI index status, for completed materials. */
  indexStatuses: Readonly<Record<string, string>>;
}

export type MaterialCalls = Pick<CloudApi['main']['materials'], 'list' | 'attach' | 'get' | 'patch' | 'remove' | 'analyze' | 'copy' | 'move'> & {
  materialIndex: CloudApi['ai']['materialIndex'];
};

export interface MaterialsNotices {
  success(text: string): void;
  info(text: string): void;
  warn(text: string): void;
}

export interface MaterialsDeps {
  container: ContainerRef;
  calls: MaterialCalls;
  uploader: Pick<Uploader, 'checkUpload' | 'uploadFile'>;
  notify: MaterialsNotices;
}

export type EditField = 'title' | 'category';
export type TransferMode = 'copy' | 'move';

/** Runs work whose failure is shown with this operation's own fallback text. */
export async function failingWith<T>(fallback: string, work: () => Promise<T>): Promise<T> {
  try {
    return await work();
  } catch (error) {
    throw new Error(userMessage(error, fallback));
  }
}

const isAlreadyAttached = (error: unknown) => isApiError(error) && error.code === 'MATERIAL_ALREADY_ATTACHED';

/**
 * The cloud materials of one case or workspace, their analysis polls, and every operation on them.
 * Operations the page starts reject with the text to show; `dispose` ends every poll (on unmount or a change of container).
 */
export function createMaterialsStore(deps: MaterialsDeps) {
  const { calls, uploader, container, notify } = deps;
  const target = { containerType: container.kind, containerId: container.id };
  const state = createStore<MaterialsState>({ materials: [], materialsError: null, busyMaterial: null, indexStatuses: {} });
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
      const page = await calls.list({ ...target, current: 1, pageSize: 100 });
      if (mine !== listLoad || disposed) return;
      const rows = (page?.records ?? []).map(materialRowOf);
      merge({ materialsError: null });
      setMaterials(() => rows);
      for (const row of rows) if (!isFinalAnalysis(row.analysisStatus)) polls.start(row.id);
    } catch (error) {
      if (mine === listLoad && !disposed) merge({ materialsError: userMessage(error, LIST_FAILED) });
    }
  }

  /** Files an uploaded file into the container and shows it first; answers false when the container already held it. */
  async function attachUploaded(confirmed: { id: string }, name: string): Promise<boolean> {
    let attached: ApiRecord;
    try {
      attached = await calls.attach({ ...target, fileId: confirmed.id });
    } catch (error) {
      if (!isAlreadyAttached(error)) throw error;
      return false;
    }
    putFirst(attachedRow(attached, confirmed, name));
    return true;
  }

  return {
    container,
    state,
    reloadMaterials,
    withBusy,
    attachUploaded,
    isDisposed: () => disposed,

    /** Files from the file picker, one after another; a file already filed says so and counts as done. */
    async uploadPickedFiles(files: readonly File[]): Promise<void> {
      if (files.length === 0) return;
      let ok = 0;
      let lastError: string | null = null;
      for (const file of files) {
        if (disposed) return;
        try {
          await withBusy(file.name, async () => {
            const confirmed = await uploader.uploadFile(file, file.name);
            if (!(await attachUploaded(confirmed, file.name))) notify.info(alreadyInText(container, file.name));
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
      notify.success(ok > 1 ? `已归入 ${ok} 份材料` : `已归入${placeName(container)}，正在识别`);
    },

    async removeMaterial(material: MaterialRow): Promise<void> {
      await withBusy(material.id, () =>
        failingWith(REMOVE_FAILED, async () => {
          await calls.remove(material.id);
          polls.stop(material.id);
          setMaterials((materials) => materials.filter((row) => row.id !== material.id));
          notify.success(removedText(container, material.title));
        }),
      );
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
