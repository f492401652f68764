import { userMessage } from '../../cloud/userMessage';
import { addDays, addMonths, daysBetween, monthStart, parseDay, weekStart } from '../../shared/dates';
import { createStore } from '../../shared/store';
import type { TaskFilter } from '../../shared/taskCalls';
import type { Task } from '../../shared/tasks';
import { moveBetweenLists, rangeOf, selectionAfterMonthChange, type ScheduleView, type TaskLists } from './scheduleDays';

export const LOAD_FAILED = '日程加载失败，请重试';
export const SETTLE_FAILED = '操作失败，请重试';

export type ScheduleData = { kind: 'range'; tasks: Task[] } | { kind: 'lists'; lists: TaskLists };

export interface ScheduleState {
  view: ScheduleView;
  /** The first day of the month the month view shows. */
  anchor: Date;
  /** The month view's selected day. */
  selected: Date;
  /** The Monday of the week the week view shows. */
  week: Date;
  data: ScheduleData | null;
  loading: boolean;
  loadError: string | null;
  busyTaskId: string | null;
  actionError: string | null;
}

export interface ScheduleDeps {
  listTasks: (filter: TaskFilter) => Promise<Task[]>;
  changeStatus: (task: Task, status: string) => Promise<Task>;
  today?: () => Date;
}

/** Whether the loaded data is of the view's kind (lists for the lists view, a range for the others). */
export function dataFits(state: Pick<ScheduleState, 'view' | 'data'>): boolean {
  return state.data !== null && (state.data.kind === 'lists') === (state.view === 'lists');
}

/**
 * The schedule page's state: the view and its days, the loaded tasks and the settling of one task at a time.
 * Every load takes a new number; only the latest applies its answer.
 */
export function createScheduleStore({ listTasks, changeStatus, today = () => new Date() }: ScheduleDeps) {
  const now = today();
  const state = createStore<ScheduleState>({
    view: 'today',
    anchor: monthStart(now),
    selected: new Date(now.getFullYear(), now.getMonth(), now.getDate()),
    week: weekStart(now),
    data: null,
    loading: false,
    loadError: null,
    busyTaskId: null,
    actionError: null,
  });
  const merge = (fields: Partial<ScheduleState>) => state.set((current) => ({ ...current, ...fields }));
  let latest = 0;
  let focusing = 0;

  async function fetchData(view: ScheduleView, week: Date, anchor: Date): Promise<ScheduleData> {
    if (view === 'lists') {
      const [pending, done, dismissed] = await Promise.all([
        listTasks({ status: 'pending' }),
        listTasks({ status: 'done' }),
        listTasks({ status: 'dismissed' }),
      ]);
      return { kind: 'lists', lists: { pending, done, dismissed } };
    }
    return { kind: 'range', tasks: await listTasks(rangeOf(view, today(), week, anchor)) };
  }

  async function load(): Promise<void> {
    latest += 1;
    const mine = latest;
    const { view, week, anchor } = state.get();
    merge({ loading: true, loadError: null });
    try {
      const data = await fetchData(view, week, anchor);
      if (mine === latest) merge({ data, loading: false });
    } catch (error) {
      if (mine === latest) merge({ loading: false, loadError: userMessage(error, LOAD_FAILED) });
    }
  }

  function change(fields: Partial<ScheduleState>): Promise<void> {
    merge(fields);
    return load();
  }

  function moveMonth(anchor: Date): Promise<void> {
    return change({ anchor, selected: selectionAfterMonthChange(anchor, today()) });
  }

  return {
    state,
    load,
    setView: (view: ScheduleView) => change({ view }),
    /** The arrows move by one month; 0 returns to the current one. */
    shiftMonth: (months: number) => moveMonth(months === 0 ? monthStart(today()) : addMonths(state.get().anchor, months)),
    /** The arrows move by one week; 0 returns to the current one. */
    shiftWeek: (weeks: number) => change({ week: weeks === 0 ? weekStart(today()) : addDays(state.get().week, weeks * 7) }),
    select: (day: Date) => merge({ selected: day }),

    /**
     * Shows the day a focused task is due: today's view when it is due today, else the month view on its due day
     * (today's view would not hold it). A task that is no longer pending, or has no due day, leaves today's view.
     */
    async focus(taskId: string): Promise<void> {
      const mine = ++focusing;
      let due: Date | null = null;
      try {
        const task = (await listTasks({ status: 'pending' })).find((t) => t.id === taskId);
        due = parseDay(task?.dueAt);
      } catch {
        // Not found is not an error: the page falls back to today's view.
      }
      if (mine !== focusing) return;
      if (!due || daysBetween(due, today()) === 0) return state.get().view === 'today' ? undefined : change({ view: 'today' });
      return change({ view: 'month', anchor: monthStart(due), selected: due });
    },
    clearActionError: () => merge({ actionError: null }),

    /** Settles a task and puts the answer in place; resolves to the updated task, or null on failure. */
    async settle(task: Task, status: string): Promise<Task | null> {
      merge({ busyTaskId: task.id, actionError: null });
      try {
        const updated = await changeStatus(task, status);
        state.set((current) => {
          const data = current.data;
          if (!data) return current;
          const next: ScheduleData =
            data.kind === 'lists'
              ? { kind: 'lists', lists: moveBetweenLists(data.lists, updated) }
              : { kind: 'range', tasks: data.tasks.map((t) => (t.id === updated.id ? updated : t)) };
          return { ...current, data: next };
        });
        return updated;
      } catch (error) {
        merge({ actionError: userMessage(error, SETTLE_FAILED) });
        return null;
      } finally {
        merge({ busyTaskId: null });
      }
    },
  };
}

export type ScheduleStore = ReturnType<typeof createScheduleStore>;
