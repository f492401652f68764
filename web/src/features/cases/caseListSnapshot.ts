import { gatherPages, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import type { LocalCase } from '../../platform/bridgeRecords';
import { mapBounded } from '../../shared/mapBounded';
import { preservationByMatter, type PreservationAlert } from '../../shared/preservation';
import { createStore } from '../../shared/store';
import { loadTasks } from '../../shared/taskCalls';
import { nextPendingByMatter, type Task } from '../../shared/tasks';
import type { TrackMap } from '../../shared/tracks';

/** One cloud matter as the pages list it, with the local folder bound to it. */
export interface CaseItem {
  id: string;
  matterId: string;
  localId: string | null;
  name: string;
  caseType: string;
  role: string;
  roleLabel: string;
  status: string;
  updatedAt: string;
  sourcePath: string | null;
  fileCount: number;
  /** Unix seconds of the folder's newest file. */
  latestModified: number | null;
}

export interface Proceeding extends ApiRecord {
  sequence: number;
  caseNumber?: string | null;
  courtName?: string | null;
  stage?: string | null;
}

export interface MatterDetail {
  matter: ApiRecord & { id: string; caseNo?: string | null; court?: string | null };
  proceedings: Proceeding[];
}

export interface CaseListSnapshot {
  cases: CaseItem[];
  pendingTasks: Task[];
  /** Matter id → its next pending task. */
  nextByMatter: Record<string, Task>;
  preservationByMatter: Record<string, PreservationAlert>;
  /** Matter id → its detail, or null when it could not be loaded. */
  details: Record<string, MatterDetail | null>;
  tracks: TrackMap;
  /** Registrations not yet bound to a cloud case. */
  pendingLocals: LocalCase[];
}

export const EMPTY_SNAPSHOT: CaseListSnapshot = {
  cases: [],
  pendingTasks: [],
  nextByMatter: {},
  preservationByMatter: {},
  details: {},
  tracks: {},
  pendingLocals: [],
};
export const SNAPSHOT_FAILED = '案件列表加载失败，请重试';
export const REGISTRY_FAILED = '读取本地案件登记失败';
export const TRACKS_FAILED = '拉取办案轨道失败';
export const DETAIL_FAILED = '拉取案件详情失败';
const DETAILS_IN_FLIGHT = 6;

export const ROLE_LABELS: Record<string, string> = { plaintiff: '原告代理', defendant: '被告代理' };

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function caseItemOf(matter: ApiRecord & { id: string }, registration: LocalCase | undefined): CaseItem {
  const role = text(matter.role);
  return {
    id: matter.id,
    matterId: matter.id,
    localId: registration?.id ?? null,
    name: text(matter.title),
    caseType: text(matter.caseType),
    role,
    roleLabel: ROLE_LABELS[role] ?? '',
    status: text(matter.status),
    updatedAt: text(matter.updatedAt),
    sourcePath: registration?.sourcePath ?? null,
    fileCount: registration?.fileCount ?? 0,
    latestModified: registration?.latestModified ?? null,
  };
}

/** The registration of each cloud case; of two bound to one case, the later in the registry's order. */
function registrationsByCase(registrations: LocalCase[]): Map<string, LocalCase> {
  const byCase = new Map<string, LocalCase>();
  for (const registration of registrations) if (registration.cloudCaseId) byCase.set(registration.cloudCaseId, registration);
  return byCase;
}

// The registry and the tracks only add folder and stage columns: their failures are logged, not shown.
function logged<T>(what: string, fallback: T) {
  return (error: unknown): T => {
    console.warn(what, error);
    return fallback;
  };
}

export interface SnapshotSources {
  api: CloudApi;
  loadTracks: () => Promise<TrackMap>;
  listLocalCases: () => Promise<LocalCase[]>;
  today?: () => Date;
}

/** How a load reports its way and learns that it is no longer wanted. */
export interface SnapshotProgress {
  /** Aborted when a newer load replaces this one: no further detail request starts, and the load fails. */
  signal?: AbortSignal;
  /** The cases are known, their details not yet (`details` is empty): the rows can show meanwhile. */
  listed?: (partial: CaseListSnapshot) => void;
}

/**
 * The tenant's cases, newest update first, joined with their pending tasks, details, local folders and tracks.
 * A failed matter or task list fails the load.
 */
export async function loadCaseListSnapshot(
  { api, loadTracks, listLocalCases, today = () => new Date() }: SnapshotSources,
  { signal, listed }: SnapshotProgress = {},
): Promise<CaseListSnapshot> {
  const [matters, pendingTasks, registrations, tracks] = await Promise.all([
    gatherPages((query) => api.main.listMatters(query)),
    loadTasks(api.main, { status: 'pending' }),
    listLocalCases().catch(logged<LocalCase[]>(REGISTRY_FAILED, [])),
    loadTracks().catch(logged<TrackMap>(TRACKS_FAILED, {})),
  ]);
  signal?.throwIfAborted();
  matters.sort((a, b) => {
    const left = text(a.updatedAt);
    const right = text(b.updatedAt);
    return left === right ? 0 : left < right ? 1 : -1;
  });
  const bound = registrationsByCase(registrations);
  const listedSnapshot: CaseListSnapshot = {
    cases: matters.map((matter) => caseItemOf(matter, bound.get(matter.id))),
    pendingTasks,
    nextByMatter: nextPendingByMatter(pendingTasks),
    preservationByMatter: preservationByMatter(pendingTasks, today()),
    details: {},
    tracks,
    pendingLocals: registrations.filter((registration) => !registration.cloudCaseId),
  };
  listed?.(listedSnapshot);
  const details = await mapBounded(
    matters,
    DETAILS_IN_FLIGHT,
    (matter) => (api.main.getMatter(matter.id) as Promise<unknown> as Promise<MatterDetail>).catch(logged<MatterDetail | null>(DETAIL_FAILED, null)),
    signal,
  );
  return { ...listedSnapshot, details: Object.fromEntries(matters.map((matter, index) => [matter.id, details[index]])) };
}

export interface CaseSnapshotState {
  snapshot: CaseListSnapshot;
  loading: boolean;
  error: string | null;
}

/** The details the shown snapshot already has for the cases of a newer list, until the newer details arrive. */
function keptDetails(shown: CaseListSnapshot, listed: CaseListSnapshot): CaseListSnapshot {
  const details: CaseListSnapshot['details'] = {};
  for (const item of listed.cases) if (item.id in shown.details) details[item.id] = shown.details[item.id];
  return { ...listed, details };
}

/**
 * The snapshot the pages share. Every load takes a new number and stops the load before it from asking for
 * further details; only the latest one applies its answer and clears loading, so a slow older answer never
 * overwrites a newer one. As soon as the latest load has its list of cases, that list shows (with the details
 * already known), and loading goes on until its details are in. A failure keeps the previous snapshot.
 */
export function createCaseSnapshotStore(load: (progress: SnapshotProgress) => Promise<CaseListSnapshot>, describe: (error: unknown) => string) {
  const state = createStore<CaseSnapshotState>({ snapshot: EMPTY_SNAPSHOT, loading: true, error: null });
  let latest = 0;
  let running: AbortController | null = null;
  return {
    state,
    async reload(): Promise<void> {
      latest += 1;
      const mine = latest;
      running?.abort();
      const stop = new AbortController();
      running = stop;
      state.set((current) => ({ ...current, loading: true }));
      const listed = (partial: CaseListSnapshot) => {
        if (mine === latest) state.set((current) => ({ ...current, snapshot: keptDetails(current.snapshot, partial) }));
      };
      try {
        const snapshot = await load({ signal: stop.signal, listed });
        if (mine === latest) state.set({ snapshot, loading: false, error: null });
      } catch (error) {
        if (mine === latest) state.set((current) => ({ ...current, loading: false, error: describe(error) }));
      } finally {
        if (running === stop) running = null;
      }
    },
  };
}

export type CaseSnapshotStore = ReturnType<typeof createCaseSnapshotStore>;
