import { gatherPages, type CloudApi, type Page } from '@vemo/norvane-api';
import { NO_CONTAINER, type Task } from './tasks';

export interface TaskFilter {
  from?: string;
  to?: string;
  status?: string;
}

/** The tenant's tasks, page by page; a filter key goes out only when given. */
export function loadTasks(main: Pick<CloudApi['main'], 'listTasks'>, filter: TaskFilter = {}): Promise<Task[]> {
  const given = Object.fromEntries(Object.entries(filter).filter(([, value]) => value !== undefined && value !== ''));
  return gatherPages((query) => main.listTasks({ ...query, ...given }) as Promise<Page<Task>>);
}

/** Sets a case's or a workspace's task to the status; a task without either is refused before any call. */
export async function changeTaskStatus(
  main: Pick<CloudApi['main'], 'patchTask' | 'container'>,
  task: Task,
  status: string,
): Promise<Task> {
  if (task.matterId) return (await main.patchTask(task.matterId, task.id, status)) as Task;
  if (task.workspaceId) return (await main.container({ kind: 'workspace', id: task.workspaceId }).tasks.update(task.id, { status })) as Task;
  throw new Error(NO_CONTAINER);
}
