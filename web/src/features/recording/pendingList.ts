import { isApiError, type Page } from '@vemo/norvane-api';
import { dateTimeLabel } from '../../shared/dates';
import type { CloudRecording } from './recordingTypes';

export const RECORDINGS_UNAVAILABLE = '服务端尚未启用录音建案，稍后再来。';
const UNAVAILABLE_CODE = 'INTAKE_RECORDING_UNAVAILABLE';
const PAGE = { current: 1, pageSize: 20 } as const;

export type PendingKind = 'ready' | 'unfinished' | 'failed';

export interface PendingRow {
  id: string;
  kind: PendingKind;
  title: string;
  note: string;
  action: string;
  primary: boolean;
}

export type PendingList = { unavailable: true } | { unavailable: false; rows: PendingRow[]; ready: number; unfinished: number };

export interface PendingSources {
  list: (query: { status: string; current: number; pageSize: number }) => Promise<Page>;
  /** Ids of the recordings with chunks on this computer. */
  localRecordingIds: () => Promise<string[]>;
}

function rowOf(recording: CloudRecording, kind: PendingKind, local: ReadonlySet<string>): PendingRow {
  const segs = typeof recording.segmentCount === 'number' ? ` · ${recording.segmentCount} 段` : '';
  const target = recording.matterId ? ' · 补充到已有案件' : '';
  const time = dateTimeLabel(recording.createdAt);
  const row = (title: string, note: string, action: string, primary = false): PendingRow => ({
    id: recording.id,
    kind,
    title: title + segs + target,
    note: time + note,
    action,
    primary,
  });
  if (kind === 'ready') return row('待核对', ' · 已整理好，核对一遍即可建案', '去核对', true);
  if (kind === 'failed') return row('整理失败', ' · 整理失败，可以重试', '去处理');
  return local.has(recording.id)
    ? row('没结束', ' · 本机还有没传的分片，可以补传后结束', '补传并结束')
    : row('没结束', ' · 本机没有分片，只能按服务端已收的段结束', '结束并整理');
}

const recordsOf = (page: Page) => page.records as unknown as CloudRecording[];

/**
 * The recordings waiting for the lawyer: ready ones first, then the unfinished, then those whose processing
 * failed (reachable again from here, after "先放着，稍后再来"). A store that cannot be read counts as no local chunks.
 */
export async function loadPendingList({ list, localRecordingIds }: PendingSources): Promise<PendingList> {
  try {
    const [ready, unfinished, failed, local] = await Promise.all([
      list({ status: 'ready', ...PAGE }),
      list({ status: 'recording', ...PAGE }),
      list({ status: 'failed', ...PAGE }),
      localRecordingIds().catch(() => [] as string[]),
    ]);
    const localIds = new Set(local);
    return {
      unavailable: false,
      rows: [
        ...recordsOf(ready).map((r) => rowOf(r, 'ready', localIds)),
        ...recordsOf(unfinished).map((r) => rowOf(r, 'unfinished', localIds)),
        ...recordsOf(failed).map((r) => rowOf(r, 'failed', localIds)),
      ],
      ready: ready.records.length,
      unfinished: unfinished.records.length,
    };
  } catch (error) {
    if (isApiError(error) && error.code === UNAVAILABLE_CODE) return { unavailable: true };
    throw error;
  }
}
