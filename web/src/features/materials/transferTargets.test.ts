import { expect, test, vi } from 'vitest';
import { loadTransferTargets } from './transferTargets';

const matters = {
  records: [
    { id: 'mat-1', title: '本案' },
    { id: 'mat-2', title: '乙案' },
  ],
  total: 2,
};

test('other cases, then active workspaces', async () => {
  const calls = {
    listMatters: vi.fn(async () => matters),
    listWorkspaces: vi.fn(async () => ({
      records: [
        { id: 'w-1', title: '尽调', status: 'active' },
        { id: 'w-2', title: '旧', status: 'archived' },
      ],
      total: 2,
    })),
  };
  expect(await loadTransferTargets(calls, 'mat-1')).toEqual([
    { type: 'matter', id: 'mat-2', label: '案件 · 乙案' },
    { type: 'workspace', id: 'w-1', label: '工作区 · 尽调' },
  ]);
  expect(calls.listWorkspaces).toHaveBeenCalledWith({ current: 1, pageSize: 100 });
});

test('a failed workspace list gives none; a failed case list fails', async () => {
  const listWorkspaces = vi.fn(async () => Promise.reject(new Error('404')));
  expect(await loadTransferTargets({ listMatters: vi.fn(async () => matters), listWorkspaces }, 'mat-1')).toHaveLength(1);
  await expect(loadTransferTargets({ listMatters: vi.fn(async () => Promise.reject(new Error('x'))), listWorkspaces }, 'mat-1')).rejects.toThrow();
});
