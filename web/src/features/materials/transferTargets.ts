import { gatherPages, type ApiRecord, type CloudApi } from '@vemo/norvane-api';

export interface TransferTarget {
  type: 'matter' | 'workspace';
  id: string;
  label: string;
}

export type TargetCalls = Pick<CloudApi['main'], 'listMatters'> & { listWorkspaces: CloudApi['main']['workspaces']['list'] };

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * Where a material of this case can be copied or moved: every other case, then the active workspaces. A failed
 * workspace list gives none; a failed case list fails the whole.
 */
export async function loadTransferTargets(calls: TargetCalls, matterId: string): Promise<TransferTarget[]> {
  const [matters, workspaces] = await Promise.all([
    gatherPages((query) => calls.listMatters(query)),
    calls
      .listWorkspaces({ current: 1, pageSize: 100 })
      .then((page) => page?.records ?? [])
      .catch((): ApiRecord[] => []),
  ]);
  return [
    ...matters
      .filter((matter) => matter.id !== matterId)
      .map((matter): TransferTarget => ({ type: 'matter', id: matter.id, label: `案件 · ${text(matter.title)}` })),
    ...workspaces
      .filter((workspace) => workspace.status === 'active' && typeof workspace.id === 'string')
      .map((workspace): TransferTarget => ({ type: 'workspace', id: String(workspace.id), label: `工作区 · ${text(workspace.title)}` })),
  ];
}
