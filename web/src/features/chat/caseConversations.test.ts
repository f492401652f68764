import { expect, test, vi } from 'vitest';
import { loadCaseConversations } from './caseConversations';
import { stageTitle } from './useChatPane';

const conv = (id: string, matterId: string | null, updatedAt: string) => ({ id, title: id, matterId, status: 'active', updatedAt });

/** A service holding `total` conversations, every third one of case m-1, in pages of the asked size. */
function service(total: number) {
  const all = Array.from({ length: total }, (_, i) => conv(`c${i}`, i % 3 === 0 ? 'm-1' : 'm-2', `2026-01-01T00:00:${String(i % 60).padStart(2, '0')}.${i}`));
  return vi.fn(async (query?: { current?: number; pageSize?: number }) => {
    const { current = 1, pageSize = 20 } = query ?? {};
    return { records: all.slice((current - 1) * pageSize, current * pageSize), total };
  });
}

test.each([
  ['none at all', 0, [1]],
  ['one page', 100, [1]],
  ['just over a page', 101, [1, 2]],
  ['five pages exactly', 500, [1, 2, 3, 4, 5]],
  ['more than five pages stops at the fifth', 900, [1, 2, 3, 4, 5]],
])('%s: the pages read are %j', async (_name, total, pages) => {
  const list = service(total);
  const found = await loadCaseConversations({ list }, 'm-1');
  expect(list.mock.calls.map(([query]) => query)).toEqual(pages.map((current) => ({ current, pageSize: 100 })));
  const read = Math.min(total, 500);
  expect(found).toHaveLength(Math.ceil(read / 3));
  expect(found.every((c) => c.matterId === 'm-1')).toBe(true);
});

test("only the case's conversations, newest update first", async () => {
  const list = vi.fn().mockResolvedValue({
    records: [conv('old', 'm-1', '2026-01-01T08:00:00Z'), conv('other', 'm-2', '2026-05-01T08:00:00Z'), conv('general', null, '2026-04-01T08:00:00Z'), conv('new', 'm-1', '2026-03-01T08:00:00Z')],
    total: 4,
  });
  expect((await loadCaseConversations({ list }, 'm-1')).map((c) => c.id)).toEqual(['new', 'old']);
});

test('a failed page fails the whole listing', async () => {
  const list = vi.fn().mockResolvedValueOnce({ records: [], total: 250 }).mockRejectedValueOnce(new Error('网络断开'));
  await expect(loadCaseConversations({ list }, 'm-1')).rejects.toThrow('网络断开');
});

test.each([
  ['an existing conversation', { title: '借款到期', matterId: 'm-1' }, '张三案', '借款到期'],
  ['an untitled one', { title: '', matterId: 'm-1' }, '张三案', '会话'],
  ['a new one of a case', null, '张三案', '问「张三案」'],
  ['a new general one', null, null, '新对话'],
] as const)('stage title of %s', (_name, record, caseName, title) => {
  const conversation = record ? { id: 'c', status: 'active' as const, updatedAt: '', ...record } : null;
  expect(stageTitle(conversation, caseName)).toBe(title);
});
