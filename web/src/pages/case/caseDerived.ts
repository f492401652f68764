import { caseNumberOf, courtNameOf, latestProceeding } from '../../features/cases/caseListRows';
import type { CaseItem, Proceeding } from '../../features/cases/caseListSnapshot';
import type { CaseFile } from '../../platform/bridgeRecords';
import { byDueDate, type Task } from '../../shared/tasks';
import { stageName, trackKey, type ProcedureTrack, type TrackMap } from '../../shared/tracks';
import type { CaseBundle } from './caseBundle';
import type { CloudState } from './caseController';

/** What the case page shows, computed from the loaded state. */
export interface CaseDerived {
  /** The case's track; null when the cloud does not model it, undefined when it could not be loaded. */
  track: ProcedureTrack | null | undefined;
  proceeding: Proceeding | null;
  stageCode: string | null;
  stageLabel: string;
  pendingTasks: Task[];
  settledTasks: Task[];
  deadlineTasks: Task[];
  nextTask: Task | null;
  recentFiles: CaseFile[];
  hasSourceFolder: boolean;
}

const RECENT_FILES = 5;

/** Pending deadlines before the others; within each, the due order. */
function deadlinesOf(tasks: Task[]): Task[] {
  const deadlines = tasks.filter((task) => task.kind === 'deadline' && task.status !== 'cancelled').sort(byDueDate);
  return [...deadlines.filter((task) => task.status === 'pending'), ...deadlines.filter((task) => task.status !== 'pending')];
}

export function recentFilesOf(files: CaseFile[]): CaseFile[] {
  return [...files].sort((a, b) => (b.modifiedAt ?? 0) - (a.modifiedAt ?? 0)).slice(0, RECENT_FILES);
}

export interface DerivedSource {
  item: CaseItem;
  tracks: TrackMap;
  bundle: CaseBundle | null;
  diskFiles: CaseFile[];
}

export function deriveCase({ item, tracks, bundle, diskFiles }: DerivedSource): CaseDerived {
  const key = trackKey(item.caseType, item.role);
  const track = Object.hasOwn(tracks, key) ? tracks[key] : undefined;
  const proceeding = bundle ? latestProceeding(bundle.detail.proceedings) : null;
  const stageCode = proceeding?.stage || track?.initialStage || null;
  const tasks = bundle?.tasks ?? [];
  const pendingTasks = tasks.filter((task) => task.status === 'pending').sort(byDueDate);
  return {
    track,
    proceeding,
    stageCode,
    stageLabel: stageName(track, stageCode),
    pendingTasks,
    settledTasks: tasks.filter((task) => task.status === 'done' || task.status === 'dismissed').sort(byDueDate),
    deadlineTasks: deadlinesOf(tasks),
    nextTask: pendingTasks[0] ?? null,
    recentFiles: recentFilesOf(diskFiles),
    hasSourceFolder: Boolean(item.sourcePath),
  };
}

/** The line under the title: the cloud's state until the bundle is there, then case number and court. */
export function headerLine(cloudState: CloudState, bundle: CaseBundle | null): string {
  if (cloudState === 'error') return '云端不可用';
  if (cloudState !== 'ready' || !bundle) return '同步中…';
  return [caseNumberOf(bundle.detail), courtNameOf(bundle.detail)].filter(Boolean).join(' · ');
}
