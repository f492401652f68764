import { describe, expect, test, vi } from 'vitest';
import type { ApiRecord, PageQuery } from '@vemo/norvane-api';
import { createNotesStore, type NoteCalls } from './notesStore';
import { createWorkRecordsStore, type WorkRecordCalls } from './workRecordsStore';

/** A paged list of `total` notes, newest last. */
function pagedNotes(total: number) {
  const all = Array.from({ length: total }, (_, i) => ({ id: `n-${i}`, text: `便签${i}`, pinned: false, createdAt: `2026-03-01T00:00:${String(i % 60).padStart(2, '0')}.${String(i).padStart(3, '0')}Z` }));
  return vi.fn(async ({ current = 1, pageSize = 20 }: PageQuery = {}) => ({ records: all.slice((current - 1) * pageSize, current * pageSize), total }));
}

describe('the container registers', () => {
  test.each([
    ['matter', 250, 3, 250],
    ['matter', 700, 5, 500],
    ['workspace', 250, 1, 100],
  ] as const)('a %s with %i notes is read in %i pages', async (kind, total, pages, shown) => {
    const list = pagedNotes(total);
    const store = createNotesStore({ kind, id: 'c-1' }, { list } as unknown as NoteCalls);
    await store.load();
    expect(list).toHaveBeenCalledTimes(pages);
    expect(list.mock.calls.every(([query]) => query?.pageSize === 100)).toBe(true);
    expect(store.state.get().notes).toHaveLength(shown);
  });

  test('a note write sends the trimmed text or the opposite pin, and reloads', async () => {
    const list = pagedNotes(1);
    const calls = { list, create: vi.fn(async () => ({})), update: vi.fn(async () => ({})), remove: vi.fn(async () => undefined) };
    const store = createNotesStore({ kind: 'matter', id: 'm-1' }, calls as unknown as NoteCalls);
    await store.load();
    const [note] = store.state.get().notes ?? [];
    expect(await store.add('  核实住所地 \n')).toBe(true);
    expect(calls.create).toHaveBeenCalledWith({ text: '核实住所地' });
    await store.togglePin(note);
    expect(calls.update).toHaveBeenLastCalledWith('n-0', { pinned: true });
    calls.update.mockRejectedValueOnce(new Error('x'));
    expect(await store.edit(note, ' 新的 ')).toBe(false);
    expect(calls.update).toHaveBeenLastCalledWith('n-0', { text: '新的' });
    expect(store.state.get().error).toBe('保存失败');
    expect(list).toHaveBeenCalledTimes(3);
  });

  test('an edit sends the whole record and reloads records and summary', async () => {
    let summary: ApiRecord = { minutes: 90, billableMinutes: 90, fees: 0, expenses: 0 };
    const calls = {
      list: vi.fn(async () => ({ records: [{ id: 'r-1', kind: 'work_log', occurredAt: '2026-03-05T00:00:00.000Z', minutes: 90, description: '阅卷', billable: true }], total: 1 })),
      summary: vi.fn(async () => summary),
      update: vi.fn(async () => {
        summary = { minutes: 0, billableMinutes: 0, fees: 800, expenses: 0 };
        return {};
      }),
    };
    const store = createWorkRecordsStore({ kind: 'matter', id: 'm-1' }, calls as unknown as WorkRecordCalls);
    await store.load();
    const [record] = store.state.get().records ?? [];
    const body = { kind: 'fee', occurredAt: '2026-03-05T00:00:00.000Z', description: '咨询费', billable: true, amount: 800 };
    expect(await store.edit(record, body)).toBe(true);
    expect(calls.update).toHaveBeenCalledWith('r-1', body);
    expect(calls.summary).toHaveBeenCalledTimes(2);
    expect(store.state.get().summary).toEqual({ minutes: 0, billableMinutes: 0, fees: 800, expenses: 0 });
  });
});
