/** Where a notification, a search hit or a workbench entry leads. */
export type Target =
  | { kind: 'matter'; matterId: string; tab?: string }
  | { kind: 'workspace'; workspaceId: string }
  | { kind: 'task'; taskId: string };
