import { describe, expect, test, vi } from 'vitest';
import { ApiError, type Page } from '@vemo/norvane-api';
import { loadPendingList, type PendingSources } from './pendingList';

const at = '2025-03-04T09:07:00';
const shown = '3月4日 09:07';

function sources(byStatus: Record<string, unknown[]>, local: () => Promise<string[]> = async () => []): PendingSources & { list: ReturnType<typeof vi.fn> } {
  return {
    list: vi.fn(async ({ status }: { status: string }): Promise<Page> => ({ records: (byStatus[status] ?? []) as Page['records'], total: 0 })),
    localRecordingIds: local,
  };
}

describe('pending list', () => {
  test('rows of each kind, ready first, and the counts of ready and unfinished', async () => {
    const from = sources(
      {
        recording: [
          { id: 'u1', status: 'recording', matterId: null, segmentCount: 2, createdAt: at },
          { id: 'u2', status: 'recording', matterId: 'm1', createdAt: at },
        ],
        ready: [{ id: 'r1', status: 'ready', matterId: 'm1', segmentCount: 3, createdAt: at }],
        failed: [{ id: 'f1', status: 'failed', matterId: null, segmentCount: 1, createdAt: at }],
      },
      async () => ['u1', 'other'],
    );
    const list = await loadPendingList(from);
    expect(list).toEqual({
      unavailable: false,
      ready: 1,
      unfinished: 2,
      rows: [
        { id: 'r1', kind: 'ready', title: '待核对 · 3 段 · 补充到已有案件', note: `${shown} · 已整理好，核对一遍即可建案`, action: '去核对', primary: true },
        { id: 'u1', kind: 'unfinished', title: '没结束 · 2 段', note: `${shown} · 本机还有没传的分片，可以补传后结束`, action: '补传并结束', primary: false },
        { id: 'u2', kind: 'unfinished', title: '没结束 · 补充到已有案件', note: `${shown} · 本机没有分片，只能按服务端已收的段结束`, action: '结束并整理', primary: false },
        { id: 'f1', kind: 'failed', title: '整理失败 · 1 段', note: `${shown} · 整理失败，可以重试`, action: '去处理', primary: false },
      ],
    });
    expect(from.list.mock.calls.map(([query]) => query)).toEqual([
      { status: 'ready', current: 1, pageSize: 20 },
      { status: 'recording', current: 1, pageSize: 20 },
      { status: 'failed', current: 1, pageSize: 20 },
    ]);
  });

  test('an unreadable chunk store counts as no local chunks', async () => {
    const list = await loadPendingList(
      sources({ recording: [{ id: 'u1', status: 'recording', matterId: null, createdAt: at }] }, () => Promise.reject(new Error('IndexedDB 打不开'))),
    );
    expect(list).toMatchObject({ rows: [{ action: '结束并整理' }] });
  });

  test('a stand-in without recordings gives the warning; other failures are passed on', async () => {
    const unavailable = new ApiError({ status: 503, code: 'INTAKE_RECORDING_UNAVAILABLE', message: '服务端尚未启用录音建案，稍后再来。' });
    await expect(loadPendingList({ list: () => Promise.reject(unavailable), localRecordingIds: async () => [] })).resolves.toEqual({ unavailable: true });
    const broken = new ApiError({ status: 500, code: 'INTERNAL', message: '服务器错误' });
    await expect(loadPendingList({ list: () => Promise.reject(broken), localRecordingIds: async () => [] })).rejects.toBe(broken);
  });
});
