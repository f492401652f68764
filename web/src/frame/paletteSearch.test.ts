import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import type { SearchGroups } from '../features/search/cloudSearch';
import { createPaletteSearch } from './paletteSearch';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const groups = (id: string): SearchGroups => ({ matter: [{ id, title: id }] });

test('typing "合" then "同" sends one search 260 ms after the last change', async () => {
  const search = vi.fn(async (text: string) => groups(text));
  const palette = createPaletteSearch(search);
  palette.change('合');
  vi.advanceTimersByTime(1000);
  expect(search).not.toHaveBeenCalled();
  expect(palette.state.get().searching).toBe(false);
  palette.change('合同');
  expect(palette.state.get().searching).toBe(true);
  vi.advanceTimersByTime(259);
  expect(search).not.toHaveBeenCalled();
  await vi.advanceTimersByTimeAsync(1);
  expect(search.mock.calls).toEqual([['合同']]);
  expect(palette.state.get()).toEqual({ searching: false, result: groups('合同') });
});

test('an answer to an older query is dropped when a newer one was typed meanwhile', async () => {
  const pending: ((value: SearchGroups) => void)[] = [];
  const palette = createPaletteSearch(() => new Promise((resolve) => pending.push(resolve)));
  palette.change('合同');
  await vi.advanceTimersByTimeAsync(260);
  palette.change('合同纠纷');
  await vi.advanceTimersByTimeAsync(260);
  pending[1](groups('new'));
  pending[0](groups('old'));
  await vi.advanceTimersByTimeAsync(0);
  expect(palette.state.get().result).toEqual(groups('new'));
});

test.each([
  ['closing', (p: ReturnType<typeof createPaletteSearch>) => p.close()],
  ['a query under two characters', (p: ReturnType<typeof createPaletteSearch>) => p.change(' 合 ')],
])('%s cancels the waiting search and drops the one in flight', async (_name, stop) => {
  const pending: ((value: SearchGroups) => void)[] = [];
  const search = vi.fn(() => new Promise<SearchGroups>((resolve) => pending.push(resolve)));
  const palette = createPaletteSearch(search);
  palette.change('合同');
  await vi.advanceTimersByTimeAsync(260);
  palette.change('借款');
  stop(palette);
  await vi.advanceTimersByTimeAsync(1000);
  pending[0](groups('late'));
  await vi.advanceTimersByTimeAsync(0);
  expect(search).toHaveBeenCalledTimes(1);
  expect(palette.state.get()).toEqual({ searching: false, result: null });
});

test('a failed search gives no result and no error', async () => {
  const palette = createPaletteSearch(() => Promise.reject(new Error('500')));
  palette.change('合同');
  await vi.advanceTimersByTimeAsync(260);
  expect(palette.state.get()).toEqual({ searching: false, result: null });
});
