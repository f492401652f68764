import { isApiError } from '@vemo/norvane-api';
import type { CloudRecording } from './recordingTypes';

// Finishing tells the server how many segments there are; when it counts another number it says how many it has,
// and that number is the one to finish with (a segment lost on this computer cannot be sent any more).

const COUNT_MISMATCH = 'SEGMENT_COUNT_MISMATCH';

function receivedCount(error: unknown): number | null {
  if (!isApiError(error) || error.code !== COUNT_MISMATCH) return null;
  const details = error.details;
  if (typeof details !== 'object' || details === null || Array.isArray(details)) return null;
  const nested = details.details;
  const candidates = [details.received, typeof nested === 'object' && nested !== null ? (nested as Record<string, unknown>).received : undefined];
  const received = candidates.find((value) => typeof value === 'number' && Number.isInteger(value) && value >= 0);
  return typeof received === 'number' ? received : null;
}

export async function finishWithCount(
  finish: (body: { segmentCount: number }) => Promise<unknown>,
  segmentCount: number,
): Promise<CloudRecording> {
  try {
    return (await finish({ segmentCount })) as CloudRecording;
  } catch (error) {
    const received = receivedCount(error);
    if (received === null) throw error;
    return (await finish({ segmentCount: received })) as CloudRecording;
  }
}
