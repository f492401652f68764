import { describe, expect, test, vi } from 'vitest';
import { deferred } from '../testing/fakeShell';
import { cacheKey, createKeyedCache } from './keyedCache';

test.each([
  ['tok', 't-a', 'tenantName', 'tok:t-a:tenantName'],
  ['tok', null, 'profile', 'tok::profile'],
  [null, 't-a', 'profile', null],
  ['', 't-a', 'profile', null],
])('cacheKey(%j, %j, %j) = %j', (token, tenantId, what, key) => {
  expect(cacheKey(token, tenantId, what)).toBe(key);
});

describe('keyed cache', () => {
  test('concurrent readers of one key share one read, and the value is held for that key only', async () => {
    const cache = createKeyedCache();
    const read = vi.fn(async () => '张明');
    const [a, b] = await Promise.all([cache.read('tok:a:x', read), cache.read('tok:a:x', read)]);
    expect([a, b, cache.peek('tok:a:x'), cache.peek('tok:b:x')]).toEqual(['张明', '张明', '张明', null]);
    expect(await cache.read('tok:a:x', read)).toBe('张明');
    expect(read).toHaveBeenCalledTimes(1);
  });

  test('a failed read gives null, holds nothing, and the next read tries again', async () => {
    const cache = createKeyedCache();
    expect(await cache.read('k', () => Promise.reject(new Error('503')))).toBeNull();
    expect(cache.peek('k')).toBeNull();
    expect(await cache.read('k', async () => 1)).toBe(1);
  });

  test('without a key nothing is read', async () => {
    const read = vi.fn(async () => 1);
    expect(await createKeyedCache().read(null, read)).toBeNull();
    expect(read).not.toHaveBeenCalled();
  });

  test('clear empties the cache, tells subscribers, and a read still running holds nothing afterwards', async () => {
    const cache = createKeyedCache();
    cache.put('tok::profile', '张明');
    const running = deferred<string>();
    const late = cache.read('tok::tenants', () => running.promise);
    const listener = vi.fn();
    cache.values.subscribe(listener);
    cache.clear();
    cache.clear();
    running.resolve('明理');
    await late;
    expect(listener).toHaveBeenCalledTimes(1);
    expect([cache.peek('tok::profile'), cache.peek('tok::tenants')]).toEqual([null, null]);
  });
});
