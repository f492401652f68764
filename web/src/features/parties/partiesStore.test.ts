import { describe, expect, test, vi } from 'vitest';
import { ApiError, type ApiRecord } from '@vemo/norvane-api';
import { candidateOf, type PartyCandidate } from './parties';
import { createPartiesStore, type ImportedCandidates, type PartyCalls } from './partiesStore';

const party = (id: string, name: string, version = 1): ApiRecord => ({ id, name, role: 'plaintiff', side: 'ours', entityType: 'natural', version });

function fakeParties(initial: ApiRecord[]) {
  let listed = [...initial];
  const calls = {
    list: vi.fn(async () => listed),
    create: vi.fn(async (body: ApiRecord) => {
      const made = { ...body, id: `p-${listed.length + 1}`, version: 1 };
      listed = [...listed, made];
      return made;
    }),
    update: vi.fn(async (_id: string, _body: ApiRecord) => ({})),
    remove: vi.fn(async (_id: string) => undefined),
    extract: vi.fn(async (_ids: string[]) => ({ candidates: [] }) as unknown),
    reorder: vi.fn(async (ids: string[]) => ids.map((id) => listed.find((p) => p.id === id) as ApiRecord)),
  };
  return { calls, store: createPartiesStore({ kind: 'matter', id: 'm-1' }, calls as unknown as PartyCalls) };
}

const names = (store: ReturnType<typeof createPartiesStore>) => store.state.get().parties?.map((p) => p.name);

describe('the parties register', () => {
  test('moving the second party up sends the ids with the first two swapped and shows the answer without a reload', async () => {
    const { calls, store } = fakeParties([party('a', '张三'), party('b', '李四'), party('c', '王五')]);
    await store.load();
    calls.list.mockClear();
    expect(await store.move(1, -1)).toBe(true);
    expect(calls.reorder).toHaveBeenCalledWith(['b', 'a', 'c']);
    expect(names(store)).toEqual(['李四', '张三', '王五']);
    expect(calls.list).not.toHaveBeenCalled();
    expect(await store.move(0, -1)).toBe(false);
    expect(calls.reorder).toHaveBeenCalledTimes(1);
  });

  test('an edit sends the party version; a conflict keeps the message and the busy state ends', async () => {
    const { calls, store } = fakeParties([party('a', '张三', 4)]);
    await store.load();
    const [zhang] = store.state.get().parties ?? [];
    calls.update.mockRejectedValueOnce(new ApiError({ status: 409, code: 'VERSION_CONFLICT', message: '数据已被他人修改，请刷新后重试' }));
    expect(await store.edit(zhang, { name: '张三丰', role: 'plaintiff', side: 'ours', entityType: 'natural' })).toBe(false);
    expect(calls.update).toHaveBeenCalledWith('a', { name: '张三丰', role: 'plaintiff', side: 'ours', entityType: 'natural', version: 4 });
    expect(store.state.get()).toMatchObject({ busy: false, error: '数据已被他人修改，请刷新后重试' });
    calls.update.mockRejectedValueOnce(new Error('boom'));
    await store.edit(zhang, { name: 'x' });
    expect(store.state.get().error).toBe('保存失败');
  });

  test('an import that failed part-way creates only the rest on retry, and shows those already created', async () => {
    const { calls, store } = fakeParties([]);
    await store.load();
    const chosen: PartyCandidate[] = ['张三', '李四', '王五'].map((name) => candidateOf({ name, role: 'defendant', side: 'opposing', entityType: 'natural', confidence: 'high' }));
    const imported: ImportedCandidates = new Set();
    calls.create.mockImplementationOnce(calls.create.getMockImplementation()!).mockRejectedValueOnce(new Error('socket hang up'));

    expect(await store.importCandidates(chosen, imported)).toBe(false);
    expect(store.state.get().error).toBe('入库失败');
    expect([...imported].map((c) => c.name)).toEqual(['张三']);
    expect(names(store)).toEqual(['张三']);

    expect(await store.importCandidates(chosen, imported)).toBe(true);
    expect(calls.create.mock.calls.map(([body]) => body.name)).toEqual(['张三', '李四', '李四', '王五']);
    expect(names(store)).toEqual(['张三', '李四', '王五']);
  });

  test('a failed extraction answers the mapped message; the list load keeps its own', async () => {
    const { calls, store } = fakeParties([]);
    calls.extract.mockRejectedValueOnce(new Error('x'));
    expect(await store.extract(['m-1'])).toEqual({ error: '抽取失败' });
    calls.list.mockRejectedValueOnce(new Error('x'));
    await store.load();
    expect(store.state.get()).toMatchObject({ parties: null, loadError: '当事人加载失败' });
  });
});
