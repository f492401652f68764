import { describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import type { KeyValueStorage } from '../../platform/storage';
import { HISTORY_KEY, readHistory, recordSearch } from './statuteHistory';
import { provenanceBadge, readResult, resultView, validityBadge } from './statuteHits';
import { createStatuteSearch } from './statuteSearchStore';
import { highlightPieces, publicationText, searchTerms } from './statuteTerms';

function memoryStorage(initial: Record<string, string> = {}): KeyValueStorage & { data: Record<string, string> } {
  const data = { ...initial };
  return {
    data,
    read: (key) => data[key] ?? null,
    write: (key, value) => {
      if (value === null) delete data[key];
      else data[key] = value;
    },
  };
}

describe('searchTerms', () => {
  test.each([
    ['民法典 合同编, 违约', ['民法典', '合同编', '违约']],
    ['违约；违约、责任。a', ['违约', '责任']],
    ['  劳动合同.解除  ', ['劳动合同', '解除']],
    ['法 的', []],
  ])('%j → %j', (query, terms) => {
    expect(searchTerms(query)).toEqual(terms);
  });
});

describe('highlightPieces', () => {
  test.each([
    ['当事人违约的，承担违约责任', ['违约'], ['当事人', '[违约]', '的，承担', '[违约]', '责任']],
    // the earlier term wins where a later one overlaps it
    ['违约责任', ['违约', '约责任'], ['[违约]', '责任']],
    ['违约责任', ['约责任', '违约'], ['违', '[约责任]']],
    ['没有命中', ['违约'], ['没有命中']],
    ['违约', ['违约'], ['[违约]']],
  ])('%j with %j', (text, terms, pieces) => {
    expect(highlightPieces(text, terms).map((p) => (p.hit ? `[${p.text}]` : p.text))).toEqual(pieces);
  });
});

test.each([
  ['2021-01-01', '发布 2021年1月1日'],
  ['2020-12-28T00:00:00Z', '发布 2020年12月28日'],
  ['2021', '发布 2021'],
  [null, '发布日期未知'],
  ['', '发布日期未知'],
])('publicationText(%j) → %s', (date, text) => {
  expect(publicationText(date)).toBe(text);
});

test.each([
  ['In_Force', '现行有效'],
  ['effective', '现行有效'],
  ['ACTIVE', '现行有效'],
  ['amended', '已修订'],
  ['Repealed', '已失效'],
  ['expired', '已失效'],
  ['invalid', '已失效'],
  ['draft', undefined],
  ['', undefined],
])('validity badge of %j', (status, text) => {
  expect(validityBadge(status)?.text).toBe(text);
});

test('only legacy_unverified carries the provenance badge', () => {
  expect(provenanceBadge('legacy_unverified')).toEqual({ text: '未核验', variant: 'warn' });
  expect(provenanceBadge('verified')).toBeNull();
});

describe('resultView', () => {
  const hit = { chunkId: 'c1', releaseId: 'r1', title: '民法典', text: '条文' };
  test.each([
    [{ status: 'ok', hits: [] }, 'empty'],
    [{ status: 'empty', hits: [hit] }, 'empty'],
    [{ status: 'unavailable', hits: [hit] }, 'unavailable'],
    [{ status: 'ok', hits: [hit] }, 'hits'],
  ])('%j → %s', (answer, kind) => {
    expect(resultView(readResult(answer)).kind).toBe(kind);
  });

  test('keyword mode joins the count; only warnings with Chinese text are shown', () => {
    const view = resultView(
      readResult({ status: 'ok', hits: [hit, hit], retrievalMode: 'keyword', warnings: ['sample library only', '法规库为样本'] }),
    );
    expect(view).toMatchObject({ kind: 'hits', summary: '共 2 条 · 关键词检索', warnings: ['法规库为样本'] });
    expect(resultView(readResult({ status: 'ok', hits: [hit], retrievalMode: 'hybrid' }))).toMatchObject({ summary: '共 1 条' });
  });
});

describe('history', () => {
  test.each([
    ['not json', []],
    ['{"query":"x"}', []],
    ['[{"query":"a","hits":1,"at":"t"},{"query":2,"hits":1,"at":"t"},{"query":"b","hits":"1","at":"t"},null]', ['a']],
  ])('stored %j reads as %j', (stored, queries) => {
    expect(readHistory(memoryStorage({ [HISTORY_KEY]: stored })).map((e) => e.query)).toEqual(queries);
  });

  test('the same query twice keeps one entry on top with the latest count; the 31st drops the oldest', () => {
    const storage = memoryStorage({ [HISTORY_KEY]: 'broken' });
    for (let i = 1; i <= 30; i += 1) recordSearch(storage, `q${i}`, i, `t${i}`);
    recordSearch(storage, 'q5', 99, 'later');
    let history = readHistory(storage);
    expect(history).toHaveLength(30);
    expect(history[0]).toEqual({ query: 'q5', hits: 99, at: 'later' });
    expect(history.filter((e) => e.query === 'q5')).toHaveLength(1);
    recordSearch(storage, 'q31', 0, 't31');
    history = readHistory(storage);
    expect(history).toHaveLength(30);
    expect(history.map((e) => e.query)).not.toContain('q1');
    expect(history[0].query).toBe('q31');
  });

  test('a storage that throws on write loses the entry, not the search', () => {
    const storage: KeyValueStorage = {
      read: () => null,
      write: () => {
        throw new Error('quota');
      },
    };
    expect(recordSearch(storage, '违约', 3, 't')).toEqual([{ query: '违约', hits: 3, at: 't' }]);
  });
});

describe('createStatuteSearch', () => {
  const answer = { status: 'ok', retrievalMode: 'keyword', warnings: [], hits: [{ chunkId: 'c1', releaseId: 'r', title: '民法典', text: 't' }] };

  test('records the query with its hit count, ignores the same query shown again and blank ones', async () => {
    const search = vi.fn().mockResolvedValue(answer);
    const storage = memoryStorage();
    const store = createStatuteSearch({ knowledge: { search, neighbors: vi.fn() }, storage, now: () => new Date('2026-01-02T03:04:05Z') });
    await store.search('  违约责任 ');
    await store.search('违约责任');
    await store.search('   ');
    expect(search).toHaveBeenCalledTimes(1);
    expect(search).toHaveBeenCalledWith({ query: '违约责任', limit: 20, mode: 'hybrid' });
    expect(store.state.get().history).toEqual([{ query: '违约责任', hits: 1, at: '2026-01-02T03:04:05.000Z' }]);
    expect(readHistory(storage)).toEqual(store.state.get().history);
  });

  test('a failure offers retry and leaves the history alone; the retry searches the same query', async () => {
    const search = vi.fn().mockRejectedValueOnce(new Error('boom')).mockRejectedValueOnce(new ApiError({ status: 503, code: 'UNAVAILABLE', message: '知识服务维护中' })).mockResolvedValue(answer);
    const store = createStatuteSearch({ knowledge: { search, neighbors: vi.fn() }, storage: memoryStorage() });
    await store.search('违约');
    expect(store.state.get().phase).toEqual({ kind: 'failed', query: '违约', message: '检索失败，请重试' });
    await store.retry();
    expect(store.state.get().phase).toMatchObject({ kind: 'failed', message: '知识服务维护中' });
    expect(store.state.get().history).toEqual([]);
    await store.retry();
    expect(store.state.get().phase.kind).toBe('done');
  });

  test('an older answer arriving after a newer query is dropped', async () => {
    let finishFirst: (value: unknown) => void = () => {};
    const search = vi
      .fn()
      .mockReturnValueOnce(new Promise((resolve) => (finishFirst = resolve)))
      .mockResolvedValueOnce({ ...answer, hits: [] });
    const store = createStatuteSearch({ knowledge: { search, neighbors: vi.fn() }, storage: memoryStorage() });
    const first = store.search('甲方');
    await store.search('乙方');
    finishFirst(answer);
    await first;
    expect(store.state.get().phase).toMatchObject({ kind: 'done', query: '乙方' });
    expect(store.state.get().history.map((e) => e.query)).toEqual(['乙方']);
  });
});
