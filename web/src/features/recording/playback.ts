// Playback of a recording's segments. The store signs each segment's address for a while; the page keeps the
// addresses it was given and asks again once one is about to expire. The desktop's media policy admits only
// 'self' and blob: sources, so the audio is fetched through the page's cloud transport and played from a blob.

export const ADDRESS_MARGIN_MS = 30_000;

export interface SignedAddress {
  url: string;
  expiresAt: string;
}

/** The address of a segment, cached while its expiry lies more than 30 s ahead. */
export function createAddressCache(request: (segmentIndex: number) => Promise<SignedAddress>, now: () => number = Date.now) {
  const cache = new Map<number, SignedAddress>();
  return async function addressOf(segmentIndex: number): Promise<string> {
    const held = cache.get(segmentIndex);
    if (held && Date.parse(held.expiresAt) - now() > ADDRESS_MARGIN_MS) return held.url;
    const fresh = await request(segmentIndex);
    cache.set(segmentIndex, fresh);
    return fresh.url;
  };
}

export interface BlobUrls {
  create: (blob: Blob) => string;
  revoke: (url: string) => void;
}

const browserBlobUrls: BlobUrls = {
  create: (blob) => URL.createObjectURL(blob),
  revoke: (url) => URL.revokeObjectURL(url),
};

/**
 * The player's one source: the audio of a signed address as a blob: URL. A new source revokes the one before;
 * a load overtaken by a newer one makes no URL and answers null.
 */
export function createBlobSource(fetchAudio: (url: string) => Promise<Response>, urls: BlobUrls = browserBlobUrls) {
  let current: { address: string; url: string } | null = null;
  let generation = 0;

  return {
    /** The blob: URL now playing the address, if any. */
    playing(address: string): string | null {
      return current?.address === address ? current.url : null;
    },
    async load(address: string): Promise<string | null> {
      const mine = ++generation;
      const response = await fetchAudio(address);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const blob = await response.blob();
      if (mine !== generation) return null;
      const url = urls.create(blob);
      if (current) urls.revoke(current.url);
      current = { address, url };
      return url;
    },
    dispose(): void {
      generation += 1;
      if (current) urls.revoke(current.url);
      current = null;
    },
  };
}

export type BlobSource = ReturnType<typeof createBlobSource>;
