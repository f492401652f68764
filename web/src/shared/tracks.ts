import { isApiError, type ApiRecord } from '@vemo/norvane-api';

// Procedure tracks: one per pair of case type and role, as the cloud models it. A track map holds, under
// "{caseType}:{role}", the track, or null when the cloud has no model for the pair; a key that is absent means
// the track could not be loaded.

export interface TrackStage {
  code: string;
  name: string;
}

export interface TrackEventType {
  code: string;
  name: string;
  description?: string;
  payloadSchema?: ApiRecord;
}

export interface ProcedureTrack {
  caseType: string;
  role: string;
  name: string;
  version: string;
  initialStage: string;
  stages: TrackStage[];
  events: TrackEventType[];
}

export type TrackMap = Record<string, ProcedureTrack | null>;

export interface TrackPair {
  caseType: string;
  role: string;
}

/** The cloud calls the track cache makes (both untenanted). */
export interface TrackSource {
  listTracks(): Promise<TrackPair[]>;
  track(caseType: string, role: string): Promise<ApiRecord>;
}

// Used when the list of modelled pairs cannot be read or is empty.
const FALLBACK_PAIRS: readonly TrackPair[] = [
  { caseType: 'civil', role: 'plaintiff' },
  { caseType: 'civil', role: 'defendant' },
  { caseType: 'criminal', role: 'plaintiff' },
  { caseType: 'criminal', role: 'defendant' },
];

export const trackKey = (caseType: string, role: string) => `${caseType}:${role}`;

/**
 * `loadTracks` over a cache that lasts as long as the signed-in session: the list of pairs is read once, each
 * pair's track once. A 404 stores null (not modelled); any other failure fails the load, and what was fetched
 * stays cached. Every answer is a copy of the cache.
 */
export function createTrackCache(source: TrackSource): () => Promise<TrackMap> {
  let pairs: readonly TrackPair[] | null = null;
  const tracks = new Map<string, ProcedureTrack | null>();
  const fetching = new Map<string, Promise<void>>();

  async function readPairs(): Promise<readonly TrackPair[]> {
    if (pairs) return pairs;
    try {
      const listed = await source.listTracks();
      pairs = listed.length > 0 ? listed : FALLBACK_PAIRS;
      return pairs;
    } catch {
      // Not kept: the next load asks again.
      return FALLBACK_PAIRS;
    }
  }

  function fetchPair({ caseType, role }: TrackPair): Promise<void> {
    const key = trackKey(caseType, role);
    if (tracks.has(key)) return Promise.resolve();
    const running = fetching.get(key);
    if (running) return running;
    const fetch = source
      .track(caseType, role)
      .then(
        (track) => void tracks.set(key, track as unknown as ProcedureTrack),
        (error: unknown) => {
          if (isApiError(error) && error.status === 404) tracks.set(key, null);
          else throw error;
        },
      )
      .finally(() => fetching.delete(key));
    fetching.set(key, fetch);
    return fetch;
  }

  return async function loadTracks(): Promise<TrackMap> {
    await Promise.all((await readPairs()).map(fetchPair));
    return Object.fromEntries(tracks);
  };
}

/** A stage's label: "未建模" without a track or code, else the stage's name, else the code itself. */
export function stageName(track: ProcedureTrack | null | undefined, code: string | null | undefined): string {
  if (!track || !code) return '未建模';
  return track.stages.find((stage) => stage.code === code)?.name ?? code;
}

/** An event type's name in the track, else the code itself. */
export function eventName(track: ProcedureTrack | null | undefined, code: string): string {
  return track?.events.find((event) => event.code === code)?.name ?? code;
}
