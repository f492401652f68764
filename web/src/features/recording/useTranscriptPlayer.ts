import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { platformFetch } from '../../cloud/platformFetch';
import { userMessage } from '../../cloud/userMessage';
import { toast } from '../../shared/toast';
import type { SentenceRef } from './evidence';
import { createAddressCache, createBlobSource, type SignedAddress } from './playback';

const NO_ADDRESS = '取不到回放地址';

/**
 * The review's player: a seek names a sentence; its segment's audio is fetched (addresses cached while they
 * stay valid long enough) and played from a blob: URL from the sentence's start.
 */
export function useTranscriptPlayer(audioUrl: (segmentIndex: number) => Promise<SignedAddress>) {
  const audio = useRef<HTMLAudioElement>(null);
  const [active, setActive] = useState<SentenceRef | null>(null);
  const [loadingSegment, setLoadingSegment] = useState<number | null>(null);
  const addressOf = useMemo(() => createAddressCache(audioUrl), [audioUrl]);
  const source = useMemo(() => createBlobSource((url) => platformFetch(url)), []);
  useEffect(() => () => source.dispose(), [source]);

  const seek = useCallback(
    async (ref: SentenceRef, startSeconds: number) => {
      setActive(ref);
      setLoadingSegment(ref.segmentIndex);
      try {
        const address = await addressOf(ref.segmentIndex);
        const player = audio.current;
        if (!player) return;
        const playFrom = () => {
          player.currentTime = startSeconds;
          player.play().catch(() => undefined);
        };
        const loaded = source.playing(address);
        if (loaded && player.getAttribute('src') === loaded) {
          playFrom();
          return;
        }
        const url = await source.load(address);
        if (!url) return;
        player.addEventListener('loadedmetadata', playFrom, { once: true });
        player.src = url;
        player.load();
      } catch (error) {
        toast.error(userMessage(error, NO_ADDRESS));
      } finally {
        setLoadingSegment((current) => (current === ref.segmentIndex ? null : current));
      }
    },
    [addressOf, source],
  );

  return { audio, active, loadingSegment, seek };
}
