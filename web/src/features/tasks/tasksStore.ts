import type { CloudApi, ContainerRef } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { renewalSubmittedBody } from '../../shared/preservation';
import { createStore } from '../../shared/store';
import type { Task } from '../../shared/tasks';
import type { TaskBody } from './taskForm';

export type ContainerTasks = ReturnType<CloudApi['main']['container']>['tasks'];

export const TASKS_LOAD_FAILED = '任务加载失败';
export const RENEWAL_FAILED = '登记续行失败';

export interface TasksDeps {
  container: ContainerRef;
  calls: ContainerTasks;
  /** A case's status goes through the case's own call, a workspace's through its register. */
  setStatus(taskId: string, status: string): Promise<unknown>;
  /** Reads the container's tasks into the store. A case's come with the case, so its page passes none. */
  list?: () => Promise<Task[]>;
  /** After every successful write: a case reloads itself and tells the case list. */
  afterWrite?: () => Promise<void>;
  today?: () => Date;
}

export interface TaskListState {
  /** Null until the first list arrives, and always for a container whose tasks come from elsewhere. */
  tasks: Task[] | null;
  loadError: string | null;
  busyTaskId: string | null;
}

/** A renewal in progress: once the new deadline exists, a retry only ends the old one. */
export interface RenewalProgress {
  created: boolean;
}

/**
 * The tasks of a case or workspace and every write on them. Each write clears the error, runs its calls and
 * reloads; on failure the error holds the mapped message and the write resolves to false. Only a case's
 * manual tasks are edited (a workspace's register takes status changes, adds and deletes).
 */
export function createTasksStore(deps: TasksDeps) {
  const { calls, today = () => new Date() } = deps;
  const error = createStore<string | null>(null);
  const list = createStore<TaskListState>({ tasks: null, loadError: null, busyTaskId: null });

  async function load(): Promise<void> {
    if (!deps.list) return;
    try {
      const tasks = await deps.list();
      list.set((s) => ({ ...s, tasks, loadError: null }));
    } catch (failure) {
      list.set((s) => ({ ...s, loadError: userMessage(failure, TASKS_LOAD_FAILED) }));
    }
  }

  async function refresh(): Promise<void> {
    await load();
    await deps.afterWrite?.();
  }

  async function run(fallback: string, work: () => Promise<unknown>): Promise<boolean> {
    error.set(null);
    try {
      await work();
    } catch (failure) {
      error.set(userMessage(failure, fallback));
      return false;
    }
    await refresh();
    return true;
  }

  return {
    error,
    list,
    load,
    clearError: () => error.set(null),
    create: (body: TaskBody) => run('新建失败', () => calls.create({ ...body })),
    edit: (task: Task, body: TaskBody) => run('保存失败', () => calls.update(task.id, { ...body })),
    remove: (task: Task) => run('删除失败', () => calls.remove(task.id)),
    enablePreservation: (body: TaskBody) => run('启用失败', () => calls.create({ ...body })),
    markRenewalSubmitted: (task: Task) => run('保存失败', () => calls.update(task.id, renewalSubmittedBody(task, today()))),

    async setTaskStatus(task: Task, status: string): Promise<boolean> {
      list.set((s) => ({ ...s, busyTaskId: task.id }));
      try {
        return await run('更新失败', () => deps.setStatus(task.id, status));
      } finally {
        list.set((s) => ({ ...s, busyTaskId: null }));
      }
    },

    /** Creates the new deadline, then ends the old one as done; a finished first step is not repeated. */
    async registerRenewal(old: Task, body: TaskBody, progress: RenewalProgress): Promise<boolean> {
      const done = await run(RENEWAL_FAILED, async () => {
        if (!progress.created) {
          await calls.create({ ...body });
          progress.created = true;
        }
        await deps.setStatus(old.id, 'done');
      });
      // The new deadline exists even when ending the old one failed: the list shows it.
      if (!done && progress.created) await refresh();
      return done;
    },
  };
}

export type TasksStore = ReturnType<typeof createTasksStore>;
