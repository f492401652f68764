import { gatherPages, type ApiRecord, type CloudApi } from '@vemo/norvane-api';
import { createStore } from '../../shared/store';

/** One cloud matter as the pages list it. */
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
  latestModified: string | null;
}

export type PendingTask = ApiRecord & { id: string; matterId?: string | null; title?: string; dueAt?: string | null; status?: string };

export interface CaseListSnapshot {
  cases: CaseItem[];
  pendingTasks: PendingTask[];
  /** Matter id → its next pending task. */
  nextByMatter: Record<string, PendingTask>;
}

export const EMPTY_SNAPSHOT: CaseListSnapshot = { cases: [], pendingTasks: [], nextByMatter: {} };
export const SNAPSHOT_FAILED = '案件列表加载失败，请重试';

const ROLE_LABELS: Record<string, string> = { plaintiff: '原告代理', defendant: '被告代理' };

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function caseItemOf(matter: ApiRecord & { id: string }): CaseItem {
  const role = text(matter.role);
  return {
    id: matter.id,
    matterId: matter.id,
    localId: null,
    name: text(matter.title),
    caseType: text(matter.caseType),
    role,
    roleLabel: ROLE_LABELS[role] ?? '',
    status: text(matter.status),
    updatedAt: text(matter.updatedAt),
    sourcePath: null,
    fileCount: 0,
    latestModified: null,
  };
}

// Undated tasks come last; equal dates keep their order (Array.prototype.sort is stable).
function byDue(a: PendingTask, b: PendingTask): number {
  const left = text(a.dueAt);
  const right = text(b.dueAt);
  if (left === right) return 0;
  if (!left) return 1;
  if (!right) return -1;
  return left < right ? -1 : 1;
}

export function nextTasksByMatter(tasks: PendingTask[]): Record<string, PendingTask> {
  const next: Record<string, PendingTask> = {};
  for (const task of [...tasks].sort(byDue)) {
    const matterId = task.matterId;
    if (task.status === 'pending' && matterId && !(matterId in next)) next[matterId] = task;
  }
  return next;
}

/** The tenant's cases, newest update first, with their pending tasks. A failed list fails the load. */
export async function loadCaseListSnapshot(api: CloudApi): Promise<CaseListSnapshot> {
  const [matters, pendingTasks] = await Promise.all([
    gatherPages((query) => api.main.listMatters(query)),
    gatherPages((query) => api.main.listTasks({ ...query, status: 'pending' }) as Promise<{ records: PendingTask[]; total: number }>),
  ]);
  const cases = matters.map(caseItemOf).sort((a, b) => (a.updatedAt === b.updatedAt ? 0 : a.updatedAt < b.updatedAt ? 1 : -1));
  return { cases, pendingTasks, nextByMatter: nextTasksByMatter(pendingTasks) };
}

export interface CaseSnapshotState {
  snapshot: CaseListSnapshot;
  loading: boolean;
  error: string | null;
}

/**
 * The snapshot the pages share. Every load takes a new number; only the latest one applies its answer and
 * clears loading, so a slow older answer never overwrites a newer one. A failure keeps the previous snapshot.
 */
export function createCaseSnapshotStore(load: () => Promise<CaseListSnapshot>, describe: (error: unknown) => string) {
  const state = createStore<CaseSnapshotState>({ snapshot: EMPTY_SNAPSHOT, loading: true, error: null });
  let latest = 0;
  return {
    state,
    async reload(): Promise<void> {
      latest += 1;
      const mine = latest;
      state.set((current) => ({ ...current, loading: true }));
      try {
        const snapshot = await load();
        if (mine === latest) state.set({ snapshot, loading: false, error: null });
      } catch (error) {
        if (mine === latest) state.set((current) => ({ ...current, loading: false, error: describe(error) }));
      }
    },
  };
}

export type CaseSnapshotStore = ReturnType<typeof createCaseSnapshotStore>;
