import type { CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { renewalSubmittedBody } from '../../shared/preservation';
import { createStore } from '../../shared/store';
import type { Task } from '../../shared/tasks';
import type { TaskBody } from './taskForm';

export type ContainerTasks = ReturnType<CloudApi['main']['container']>['tasks'];

export interface CaseTaskOperationsDeps {
  matterId: string;
  tasks: ContainerTasks;
  patchTask: CloudApi['main']['patchTask'];
  /** Reloads the case; never throws. */
  reload: () => Promise<void>;
  notifySnapshotChanged: () => void;
  today?: () => Date;
}

/** A renewal in progress: once the new deadline exists, a retry only ends the old one. */
export interface RenewalProgress {
  created: boolean;
}

export const RENEWAL_FAILED = '登记续行失败';

/**
 * The tasks tab's writes on one case. Each clears the tab's error, runs its calls, reloads the case and tells
 * the case list; on failure the error holds the mapped message and the operation resolves to false.
 */
export function createCaseTaskOperations(deps: CaseTaskOperationsDeps) {
  const { tasks, matterId, today = () => new Date() } = deps;
  const error = createStore<string | null>(null);

  async function run(fallback: string, calls: () => Promise<unknown>): Promise<boolean> {
    error.set(null);
    try {
      await calls();
    } catch (failure) {
      error.set(userMessage(failure, fallback));
      return false;
    }
    await deps.reload();
    deps.notifySnapshotChanged();
    return true;
  }

  return {
    error,
    clearError: () => error.set(null),
    create: (body: TaskBody) => run('新建失败', () => tasks.create({ ...body })),
    edit: (task: Task, body: TaskBody) => run('保存失败', () => tasks.update(task.id, { ...body })),
    remove: (task: Task) => run('删除失败', () => tasks.remove(task.id)),
    enablePreservation: (body: TaskBody) => run('启用失败', () => tasks.create({ ...body })),
    markRenewalSubmitted: (task: Task) => run('保存失败', () => tasks.update(task.id, renewalSubmittedBody(task, today()))),

    /** Creates the new deadline, then ends the old one as done; a finished first step is not repeated. */
    async registerRenewal(old: Task, body: TaskBody, progress: RenewalProgress): Promise<boolean> {
      const done = await run(RENEWAL_FAILED, async () => {
        if (!progress.created) {
          await tasks.create({ ...body });
          progress.created = true;
        }
        await deps.patchTask(matterId, old.id, 'done');
      });
      // The new deadline exists even when ending the old one failed: the list shows it.
      if (!done && progress.created) {
        await deps.reload();
        deps.notifySnapshotChanged();
      }
      return done;
    },
  };
}

export type CaseTaskOperations = ReturnType<typeof createCaseTaskOperations>;
