import { describe, expect, test, vi } from 'vitest';
import { createAddressCache, createBlobSource } from './playback';

describe('address cache', () => {
  test.each([
    ['expiring in 20 s is fetched again', 20_000, 2],
    ['expiring in exactly 30 s is fetched again', 30_000, 2],
    ['expiring in 31 s is used', 31_000, 1],
    ['expiring in 10 min is used', 600_000, 1],
  ])('an address %s', async (_name, leftMs, requests) => {
    const now = 1_000_000;
    const request = vi.fn(async (segment: number) => ({ url: `https://store/seg${segment}?n=${request.mock.calls.length}`, expiresAt: new Date(now + leftMs).toISOString() }));
    const addressOf = createAddressCache(request, () => now);
    await addressOf(1);
    await addressOf(1);
    expect(request).toHaveBeenCalledTimes(requests);
  });

  test('segments are cached apart, and a failed request caches nothing', async () => {
    const request = vi
      .fn<(segment: number) => Promise<{ url: string; expiresAt: string }>>()
      .mockRejectedValueOnce(new Error('网络连接失败'))
      .mockImplementation(async (segment) => ({ url: `u${segment}`, expiresAt: '2999-01-01T00:00:00Z' }));
    const addressOf = createAddressCache(request);
    await expect(addressOf(2)).rejects.toThrow('网络连接失败');
    expect(await addressOf(2)).toBe('u2');
    expect(await addressOf(3)).toBe('u3');
    expect(await addressOf(2)).toBe('u2');
    expect(request.mock.calls.map(([segment]) => segment)).toEqual([2, 2, 3]);
  });
});

describe('blob source', () => {
  function setup() {
    let made = 0;
    const urls = { create: vi.fn(() => `blob:vemo/${++made}`), revoke: vi.fn() };
    const fetchAudio = vi.fn(async (address: string) => new Response(new Blob([address], { type: 'audio/mp4' })));
    return { urls, fetchAudio, source: createBlobSource(fetchAudio, urls) };
  }

  test('plays the fetched body from a blob: URL and revokes the one it replaces and the last on dispose', async () => {
    const { urls, fetchAudio, source } = setup();
    expect(await source.load('https://store/a')).toBe('blob:vemo/1');
    expect(fetchAudio).toHaveBeenCalledWith('https://store/a');
    expect(source.playing('https://store/a')).toBe('blob:vemo/1');
    expect(source.playing('https://store/b')).toBeNull();
    expect(await source.load('https://store/b')).toBe('blob:vemo/2');
    expect(urls.revoke.mock.calls).toEqual([['blob:vemo/1']]);
    source.dispose();
    expect(urls.revoke.mock.calls).toEqual([['blob:vemo/1'], ['blob:vemo/2']]);
    expect(source.playing('https://store/b')).toBeNull();
  });

  test('a load overtaken by a newer one makes no URL; a failed fetch keeps the source playing', async () => {
    const { urls, fetchAudio, source } = setup();
    let release: (response: Response) => void = () => {};
    fetchAudio.mockImplementationOnce(() => new Promise<Response>((resolve) => (release = resolve)));
    const slow = source.load('https://store/slow');
    expect(await source.load('https://store/fast')).toBe('blob:vemo/1');
    release(new Response('late'));
    expect(await slow).toBeNull();
    expect(urls.create).toHaveBeenCalledTimes(1);
    fetchAudio.mockResolvedValueOnce(new Response('gone', { status: 403 }));
    await expect(source.load('https://store/expired')).rejects.toThrow('HTTP 403');
    expect(source.playing('https://store/fast')).toBe('blob:vemo/1');
    expect(urls.revoke).not.toHaveBeenCalled();
  });
});
