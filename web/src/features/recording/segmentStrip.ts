import { SEGMENT_STATUS_LABELS, failureText, formatDuration } from './recordingLabels';
import type { RecordingSessionState } from './recordingTypes';

export const DEFAULT_SEGMENT_SECONDS = 300;
export const DEFAULT_MAX_SEGMENTS = 100;
const WARN_FROM_SEGMENTS = 95;

export type ChipTone = 'live' | 'bad' | 'busy' | 'muted' | 'ok';

export interface SegmentChip {
  index: number;
  label: string;
  tone: ChipTone;
  /** 0…1 for the live segment. */
  progress?: number;
  /** The server failed this segment: it can be retried alone. */
  retry: boolean;
}

type StripState = Pick<RecordingSessionState, 'recording' | 'localCount' | 'uploads' | 'segmentElapsed'>;

export const segmentSeconds = (state: Pick<RecordingSessionState, 'recording'>) => state.recording?.segmentSeconds || DEFAULT_SEGMENT_SECONDS;

/** The highest segment index anyone knows of: recorded here, registered on the server or in the upload list. */
export function highestSegment(state: StripState): number {
  const server = (state.recording?.segments ?? []).map((segment) => segment.index);
  const uploads = Object.keys(state.uploads).map(Number);
  return Math.max(0, state.localCount, ...server, ...uploads);
}

function chipOf(state: StripState, index: number): SegmentChip {
  const upload = state.uploads[index];
  const server = state.recording?.segments?.find((segment) => segment.index === index);
  const named = (label: string, tone: ChipTone, retry = false): SegmentChip => ({ index, label: `第 ${index} 段 · ${label}`, tone, retry });
  if (upload?.state === 'failed') return named(upload.error ? `上传失败 · ${upload.error}` : '上传失败', 'bad');
  if (upload?.state === 'queued') return named('等待上传', 'busy');
  if (upload?.state === 'uploading') return named('上传中', 'busy');
  if (!server) return named('录音中', 'muted');
  const label = SEGMENT_STATUS_LABELS[server.status] ?? server.status;
  if (server.status === 'failed') return named(`${label} · ${failureText(server.error?.code)}`, 'bad', true);
  return named(label, server.status === 'ready' ? 'ok' : 'busy');
}

/** One chip per known segment, and while recording one more for the live segment. */
export function segmentChips(state: StripState, live: boolean): SegmentChip[] {
  const highest = highestSegment(state);
  const chips = Array.from({ length: highest }, (_, i) => chipOf(state, i + 1));
  if (live) {
    const progress = Math.min(1, state.segmentElapsed / segmentSeconds(state));
    chips.push({ index: highest + 1, label: `第 ${highest + 1} 段 · 录音中`, tone: 'live', progress, retry: false });
  }
  return chips;
}

export const stripHeading = (state: Pick<RecordingSessionState, 'recording'>) =>
  `每 ${Math.round(segmentSeconds(state) / 60)} 分钟一段，切下即上传转写`;

/** The session bar's sub-line: the live segment and the time left until it is cut. */
export function sessionSubLine(state: StripState): string {
  const left = Math.max(0, segmentSeconds(state) - state.segmentElapsed);
  const supplement = state.recording?.matterId ? ' · 补充到已有案件' : '';
  return `第 ${highestSegment(state) + 1} 段 · 距自动切分 ${formatDuration(left)}${supplement}`;
}

/** Near the segment limit the lawyer is asked to wind up; null before. */
export function segmentLimitWarning(state: Pick<RecordingSessionState, 'recording' | 'localCount'>): string | null {
  if (state.localCount < WARN_FROM_SEGMENTS) return null;
  const max = state.recording?.maxSegments || DEFAULT_MAX_SEGMENTS;
  return `已录 ${state.localCount} 段，上限 ${max} 段，请准备结束。`;
}
