import type { ApiRecord, ContractReviewEntry, Page } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { createStore } from '../../shared/store';
import { byNewestUpdate, workspaceOf, type ListFilter, type Workspace } from './workspaceModel';

export interface WorkspacesCalls {
  list: () => Promise<Page>;
  listReviews: () => Promise<Page>;
}

export interface WorkspacesState {
  /** Null until the first list arrives. */
  workspaces: Workspace[] | null;
  loading: boolean;
  error: string | null;
  reviews: ContractReviewEntry[] | null;
  reviewsError: string | null;
  filter: ListFilter;
}

/** The tenant's workspaces (first 100, newest update first) and its contract reviews, loaded side by side. */
export function createWorkspacesStore(calls: WorkspacesCalls) {
  const state = createStore<WorkspacesState>({
    workspaces: null,
    loading: false,
    error: null,
    reviews: null,
    reviewsError: null,
    filter: 'active',
  });
  const merge = (fields: Partial<WorkspacesState>) => state.set((current) => ({ ...current, ...fields }));
  let latest = 0;

  async function loadWorkspaces(mine: number): Promise<void> {
    try {
      const page = await calls.list();
      if (mine !== latest) return;
      merge({ workspaces: byNewestUpdate(((page.records ?? []) as ApiRecord[]).map(workspaceOf)), error: null });
    } catch (failure) {
      if (mine === latest) merge({ error: userMessage(failure, '工作区加载失败') });
    }
  }

  async function loadReviews(mine: number): Promise<void> {
    try {
      const page = await calls.listReviews();
      if (mine === latest) merge({ reviews: (page.records ?? []) as unknown as ContractReviewEntry[], reviewsError: null });
    } catch (failure) {
      if (mine === latest) merge({ reviewsError: userMessage(failure, '合同审查加载失败') });
    }
  }

  return {
    state,
    async load(): Promise<void> {
      const mine = ++latest;
      merge({ loading: true });
      await Promise.all([loadWorkspaces(mine), loadReviews(mine)]);
      if (mine === latest) merge({ loading: false });
    },
    /** A workspace just made or changed goes first, before the list is loaded again. */
    putFirst(workspace: Workspace): void {
      const others = (state.get().workspaces ?? []).filter((item) => item.id !== workspace.id);
      merge({ workspaces: [workspace, ...others] });
    },
    setFilter: (filter: ListFilter) => merge({ filter }),
  };
}

export type WorkspacesStore = ReturnType<typeof createWorkspacesStore>;
