import { expect, test, vi } from 'vitest';
import { createConversationRail, pageCount } from './conversationRail';

const conv = (id: string, updatedAt: string) => ({ id, title: id, matterId: null, status: 'active' as const, updatedAt });

test.each([
  [0, 1],
  [20, 1],
  [21, 2],
  [45, 3],
])('%i conversations make %i pages', (total, pages) => {
  expect(pageCount(total)).toBe(pages);
});

test('an empty page 3 is loaded again as the last page the total gives', async () => {
  const list = vi
    .fn()
    .mockResolvedValueOnce({ records: [], total: 41 })
    .mockResolvedValueOnce({ records: [conv('a', '2026-01-01'), conv('b', '2026-01-03')], total: 41 });
  const rail = createConversationRail({ list });
  await rail.load(3);
  expect(list.mock.calls.map((c) => c[0])).toEqual([
    { current: 3, pageSize: 20 },
    { current: 3, pageSize: 20 },
  ]);
  expect(rail.state.get().records.map((r) => r.id)).toEqual(['b', 'a']);
  const list2 = vi.fn().mockResolvedValueOnce({ records: [], total: 30 }).mockResolvedValueOnce({ records: [conv('x', '1')], total: 30 });
  const rail2 = createConversationRail({ list: list2 });
  await rail2.load(3);
  expect(list2.mock.calls[1][0]).toEqual({ current: 2, pageSize: 20 });
  expect(rail2.state.get()).toMatchObject({ page: 2, total: 30, records: [expect.objectContaining({ id: 'x' })] });
});

test('a new conversation goes first and counts; on another page the list returns to page 1', async () => {
  const list = vi.fn().mockResolvedValue({ records: [conv('a', '2026-01-01')], total: 21 });
  const rail = createConversationRail({ list });
  await rail.load(1);
  rail.upsert(conv('n', '2026-02-01'));
  expect(rail.state.get()).toMatchObject({ total: 22, records: [{ id: 'n' }, { id: 'a' }] });
  rail.upsert({ ...conv('a', '2026-03-01'), title: '改名' });
  expect(rail.state.get()).toMatchObject({ total: 22, records: [{ id: 'a', title: '改名' }, { id: 'n' }] });
  await rail.load(2);
  list.mockClear();
  rail.upsert(conv('z', '2026-04-01'));
  expect(list).toHaveBeenCalledWith({ current: 1, pageSize: 20 });
});

test('deleted ids leave the list, the total drops but not below 0, and the page reloads; a failure says so', async () => {
  const list = vi.fn().mockResolvedValueOnce({ records: [conv('a', '1'), conv('b', '2')], total: 1 }).mockRejectedValueOnce(new Error('x'));
  const rail = createConversationRail({ list });
  await rail.load(1);
  const reload = rail.removed(['a', 'b']);
  expect(rail.state.get()).toMatchObject({ records: [], total: 0 });
  await reload;
  expect(rail.state.get().error).toBe('会话列表加载失败');
});
