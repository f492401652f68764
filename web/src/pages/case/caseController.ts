import { ApiError, type CloudApi, type MatterChanges } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { ROLE_LABELS, type CaseItem } from '../../features/cases/caseListSnapshot';
import type { MaterialRow } from '../../features/materials/materialRows';
import { createFolderMaterials } from '../../features/materials/folderMaterials';
import { createMaterialsStore, type MaterialCalls } from '../../features/materials/materialsStore';
import { loadTransferTargets, type TargetCalls } from '../../features/materials/transferTargets';
import type { CaseFile } from '../../platform/bridgeRecords';
import type { CaseReference, LinkedFolder } from '../../platform/caseBridge';
import { countDeadlineChanges } from '../../shared/deadlineChanges';
import type { NewEvent } from '../../shared/events/matterEvent';
import { createStore, type Store } from '../../shared/store';
import type { Task } from '../../shared/tasks';
import type { TrackMap } from '../../shared/tracks';
import type { Uploader } from '../../shared/upload/uploads';
import { loadCaseBundle, type BundleCalls, type CaseBundle } from './caseBundle';

export type CloudState = 'loading' | 'ready' | 'error';

/** One open case: the cloud bundle, the linked folder's files and the last failed operation. */
export interface CaseState {
  item: CaseItem;
  tracks: TrackMap;
  bundle: CaseBundle | null;
  cloudState: CloudState;
  cloudError: string | null;
  diskFiles: CaseFile[];
  filesError: string | null;
  actionError: string | null;
  busyTaskId: string | null;
}

export const BUNDLE_FAILED = '案件详情加载失败';
export const ACTION_FAILED = '操作失败，请重试';
export const NO_LINKED_FOLDER = '该案件没有关联本机文件夹';
export const SAVED = '案件信息已保存';
export const UNLINKED = '已取消关联文件夹，源文件夹未改动';
export const linkedText = (count: number) => `已关联文件夹，共 ${count} 个文件`;
export const recordedText = (count: number) => `已记录 · 新增 ${count} 项期限`;
export const revokedText = (count: number) => `已撤销 · 撤回 ${count} 项期限`;

export type CaseCalls = BundleCalls &
  Pick<CloudApi['main'], 'updateMatter' | 'deleteMatter' | 'patchTask' | 'recordEvent' | 'revokeEvent'>;

/** The local-folder operations the case page uses (platform/caseBridge in the product). */
export interface CaseFolderBridge {
  listCaseFiles(sourcePath: string): Promise<CaseFile[]>;
  linkCaseFolder(reference: CaseReference): Promise<LinkedFolder | null>;
  deleteLocalCase(id: string): Promise<void>;
  openCasePath(path: string, options?: { reveal?: boolean }): Promise<void>;
  readCaseFile(path: string): Promise<Blob>;
  saveCaseFile(targetDir: string | null, fileName: string, content: Blob): Promise<string>;
}

/** What the frame hears from the page. */
export interface CaseFrameCallbacks {
  caseUpdated(item: CaseItem): void;
  caseRemoved(item: CaseItem): void;
  snapshotChanged(): void;
}

/** The case's cloud materials: their calls, the uploader, where a material may go, and the other toasts. */
export interface CaseMaterialDeps {
  calls: MaterialCalls & { downloadUrl: CloudApi['main']['files']['downloadUrl'] };
  uploader: Uploader;
  targets: TargetCalls;
  warn: (text: string) => void;
  info: (text: string) => void;
}

export interface CaseControllerDeps {
  item: CaseItem;
  tracks: TrackMap;
  main: CaseCalls;
  bridge: CaseFolderBridge;
  frame: CaseFrameCallbacks;
  /** A success toast. */
  notify: (text: string) => void;
  newUuid: () => string;
  materials: CaseMaterialDeps;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * The state of one open case and every operation on it. `open` starts the loads; `dispose` (on unmount or a
 * change of case) drops every answer still on its way. Loads carry numbers, so only the latest one lands.
 */
export function createCaseController(deps: CaseControllerDeps) {
  const { main, bridge, frame, notify } = deps;
  const state: Store<CaseState> = createStore<CaseState>({
    item: deps.item,
    tracks: deps.tracks,
    bundle: null,
    cloudState: 'loading',
    cloudError: null,
    diskFiles: [],
    filesError: null,
    actionError: null,
    busyTaskId: null,
  });
  const matterId = deps.item.matterId;
  let bundleLoad = 0;
  let filesLoad = 0;
  let active = false;

  const merge = (fields: Partial<CaseState>) => state.set((current) => ({ ...current, ...fields }));
  const item = () => state.get().item;
  const sourcePath = (): string | null => item().sourcePath || null;

  async function reload(): Promise<void> {
    const mine = ++bundleLoad;
    state.set((current) => ({ ...current, cloudState: current.cloudState === 'ready' ? 'ready' : 'loading', cloudError: null }));
    try {
      const bundle = await loadCaseBundle(main, matterId);
      if (mine === bundleLoad && active) merge({ bundle, cloudState: 'ready' });
    } catch (error) {
      if (mine === bundleLoad && active) merge({ cloudState: 'error', cloudError: userMessage(error, BUNDLE_FAILED) });
    }
  }

  // The latest request wins: after a quick unlink or relink, an older folder's list must not land last.
  async function refreshFiles(): Promise<void> {
    const mine = ++filesLoad;
    const path = sourcePath();
    if (!path) {
      merge({ diskFiles: [], filesError: null });
      return;
    }
    try {
      const files = await bridge.listCaseFiles(path);
      if (mine === filesLoad && active) merge({ diskFiles: files, filesError: null });
    } catch (error) {
      if (mine === filesLoad && active) merge({ filesError: userMessage(error, '读取源文件夹失败') });
    }
  }

  const notices = { success: notify, warn: deps.materials.warn, info: deps.materials.info };
  const materials = createMaterialsStore({
    container: { kind: 'matter', id: matterId },
    calls: deps.materials.calls,
    uploader: deps.materials.uploader,
    notify: notices,
  });
  const folder = createFolderMaterials(materials, {
    matterId,
    downloadUrl: deps.materials.calls.downloadUrl,
    uploader: deps.materials.uploader,
    bridge,
    sourcePath,
    refreshFiles,
    notify: notices,
    // One failed file of a run over several: the run goes on, the error line keeps the last.
    reportError: (text) => merge({ actionError: text }),
  });

  /** Takes a new case item (same case); a changed folder lists its files afresh. */
  function replaceItem(next: CaseItem): void {
    const before = sourcePath();
    merge({ item: next });
    if ((next.sourcePath || null) !== before) void refreshFiles();
  }

  async function guard(run: () => Promise<unknown>): Promise<boolean> {
    merge({ actionError: null });
    try {
      await run();
      return true;
    } catch (error) {
      merge({ actionError: userMessage(error, ACTION_FAILED) });
      return false;
    }
  }

  /** The item and tracks the frame now holds for this case (after a snapshot reload). */
  function follow(next: CaseItem, tracks: TrackMap): void {
    if (tracks !== state.get().tracks) merge({ tracks });
    if (next.id === matterId && next !== item()) replaceItem(next);
  }

  const inFolder = (relativePath: string) => `${sourcePath()}/${relativePath}`;
  const guarded =
    <A extends unknown[]>(run: (...args: A) => Promise<unknown>) =>
    (...args: A): Promise<boolean> =>
      guard(() => run(...args));

  const controller = {
    state,
    matterId,
    sourcePath,
    guard,
    reload,
    refreshFiles,
    follow,

    materials,
    folder,
    reloadMaterials: materials.reloadMaterials,
    checkUpload: deps.materials.uploader.checkUpload,
    loadTransferTargets: () => loadTransferTargets(deps.materials.targets, matterId),
    uploadLocalFile: guarded((file: CaseFile) => folder.uploadLocalFile(file)),
    uploadAllLocal: guarded((files: readonly CaseFile[]) => folder.uploadAllLocal(files)),
    uploadPickedFiles: guarded((files: readonly File[]) => materials.uploadPickedFiles(files)),
    downloadMaterial: guarded((material: MaterialRow) => folder.downloadMaterial(material)),
    removeMaterial: guarded((material: MaterialRow) => folder.removeMaterial(material)),
    reanalyse: guarded((material: MaterialRow) => materials.reanalyse(material)),
    togglePin: guarded((material: MaterialRow) => materials.togglePin(material)),

    open(): void {
      active = true;
      void reload();
      void refreshFiles();
      // The format table first, so that the rows' upload checks know what the service reads.
      void deps.materials.uploader.loadUploadFormats().then(() => (active ? materials.reloadMaterials() : undefined));
    },

    /** Drops every answer still on its way and ends the material polls. */
    dispose(): void {
      active = false;
      bundleLoad += 1;
      filesLoad += 1;
      materials.dispose();
    },

    clearActionError(): void {
      merge({ actionError: null });
    },

    notifySnapshotChanged(): void {
      frame.snapshotChanged();
    },

    setTaskStatus(task: Task, status: string): Promise<boolean> {
      merge({ busyTaskId: task.id });
      return guard(async () => {
        const updated = (await main.patchTask(matterId, task.id, status)) as Task;
        state.set((current) =>
          current.bundle
            ? { ...current, bundle: { ...current.bundle, tasks: current.bundle.tasks.map((t) => (t.id === task.id ? updated : t)) } }
            : current,
        );
        frame.snapshotChanged();
      }).finally(() => merge({ busyTaskId: null }));
    },

    record(event: NewEvent): Promise<boolean> {
      return guard(async () => {
        const body = {
          type: event.type,
          occurredAt: event.occurredAt,
          ...(event.payload && Object.keys(event.payload).length > 0 ? { payload: event.payload } : {}),
          requestId: deps.newUuid(),
        };
        const reply = await main.recordEvent(matterId, body);
        notify(recordedText(countDeadlineChanges(reply?.outcome?.summary, 'create')));
        await reload();
        frame.snapshotChanged();
      });
    },

    revoke(eventId: string): Promise<boolean> {
      return guard(async () => {
        const reply = await main.revokeEvent(matterId, eventId);
        notify(revokedText(countDeadlineChanges(reply?.summary, 'cancel')));
        await reload();
        frame.snapshotChanged();
      });
    },

    /** Sends the version the page shows; a conflict keeps its message and loads the case afresh for a retry. */
    update(changes: MatterChanges): Promise<boolean> {
      return guard(async () => {
        const version = state.get().bundle?.detail.matter.version;
        const body = typeof version === 'number' ? { ...changes, version } : changes;
        const { matter } = await main.updateMatter(matterId, body).catch((error: unknown) => {
          if (error instanceof ApiError && error.code === 'VERSION_CONFLICT') void reload();
          throw error;
        });
        notify(SAVED);
        const role = text(matter.role);
        const next = { ...item(), name: text(matter.title), role, roleLabel: ROLE_LABELS[role] ?? '' };
        replaceItem(next);
        frame.caseUpdated(next);
        await reload();
        frame.snapshotChanged();
      });
    },

    /** Moves the case to the recycle bin, then drops its folder registration (the folder itself stays). */
    deleteCloud(): Promise<boolean> {
      return guard(async () => {
        const removed = item();
        await main.deleteMatter(matterId);
        if (removed.localId) await bridge.deleteLocalCase(removed.localId);
        frame.caseRemoved(removed);
      });
    },

    linkFolder(): Promise<boolean> {
      return guard(async () => {
        const current = item();
        const linked = await bridge.linkCaseFolder({ matterId, name: current.name, roleLabel: current.roleLabel });
        if (!linked) return;
        const next = { ...item(), localId: linked.localId, sourcePath: linked.sourcePath, fileCount: linked.fileCount };
        replaceItem(next);
        notify(linkedText(linked.fileCount));
        frame.caseUpdated(next);
        frame.snapshotChanged();
      });
    },

    /** Drops the registration only: the folder and the stored material links stay. */
    unlinkFolder(): Promise<boolean> {
      return guard(async () => {
        const localId = item().localId;
        if (!localId) throw new Error(NO_LINKED_FOLDER);
        await bridge.deleteLocalCase(localId);
        const next = { ...item(), localId: null, sourcePath: null, fileCount: 0, latestModified: null };
        replaceItem(next);
        notify(UNLINKED);
        frame.caseUpdated(next);
        frame.snapshotChanged();
      });
    },

    openFile(relativePath: string): Promise<boolean> {
      return guard(async () => {
        if (sourcePath()) await bridge.openCasePath(inFolder(relativePath));
      });
    },

    revealFile(relativePath: string): Promise<boolean> {
      return guard(async () => {
        if (sourcePath()) await bridge.openCasePath(inFolder(relativePath), { reveal: true });
      });
    },

    openSourceFolder(): Promise<boolean> {
      return guard(async () => {
        const path = sourcePath();
        if (path) await bridge.openCasePath(path);
      });
    },
  };
  return controller;
}

export type CaseController = ReturnType<typeof createCaseController>;
