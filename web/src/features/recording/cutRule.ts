// When the segmenting recorder cuts: once a segment has its length, at the next pause in speech (or after a grace
// period), so that a segment never ends in the middle of a sentence. Pure, so that it can be tried tick by tick.

export const SILENCE_RMS = 0.012;
export const SILENCE_FOR_CUT_MS = 1_000;
export const CUT_GRACE_MS = 60_000;

export interface CutInput {
  /** Recorded time of the current segment (paused time not counted). */
  segmentElapsedMs: number;
  /** When the current silence began, or null while someone speaks. */
  silenceSince: number | null;
  /** When the segment reached its length, or null before. */
  lengthReachedAt: number | null;
  now: number;
  segmentIndex: number;
  maxSegments: number;
  segmentSeconds: number;
  graceMs?: number;
}

export interface CutDecision {
  cut: boolean;
  lengthReachedAt: number | null;
}

/** The silence start after a level reading: kept while quiet, remembered when quiet begins, forgotten on speech. */
export function nextSilenceSince(rms: number, silenceSince: number | null, now: number): number | null {
  if (rms >= SILENCE_RMS) return null;
  return silenceSince ?? now;
}

export function decideCut(input: CutInput): CutDecision {
  const { segmentElapsedMs, silenceSince, now, graceMs = CUT_GRACE_MS } = input;
  // The last allowed segment runs until stop.
  if (input.segmentIndex >= input.maxSegments) return { cut: false, lengthReachedAt: input.lengthReachedAt };
  if (segmentElapsedMs < input.segmentSeconds * 1_000) return { cut: false, lengthReachedAt: input.lengthReachedAt };
  const lengthReachedAt = input.lengthReachedAt ?? now;
  // A silence that began before the length was reached counts in full.
  const quietLongEnough = silenceSince !== null && now - silenceSince >= SILENCE_FOR_CUT_MS;
  return { cut: quietLongEnough || now - lengthReachedAt >= graceMs, lengthReachedAt };
}
