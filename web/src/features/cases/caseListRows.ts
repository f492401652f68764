import { countdownLabel } from '../../shared/dates';
import type { PreservationAlert } from '../../shared/preservation';
import { daysUntilDue, type Task } from '../../shared/tasks';
import { stageName, trackKey } from '../../shared/tracks';
import type { CaseItem, CaseListSnapshot, MatterDetail, Proceeding } from './caseListSnapshot';

/** One case as the list shows it. */
export interface CaseListRow {
  item: CaseItem;
  role: string;
  roleLabel: string;
  status: string;
  statusLabel: string;
  /** Null while the detail is missing. */
  caseNumber: string | null;
  detailFailed: boolean;
  courtName: string | null;
  /** Null when the case's track could not be loaded. */
  stageName: string | null;
  nextTask: Task | null;
  nextTitle: string;
  days: number | null;
  dueLabel: string;
  hasPending: boolean;
  dueSoon: boolean;
  preservation: PreservationAlert | null;
}

export type SegmentKey = 'all' | 'attention' | 'dueSoon' | 'active' | 'closed';

export const SEGMENTS: ReadonlyArray<{ key: SegmentKey; label: string; test: (row: CaseListRow) => boolean }> = [
  { key: 'all', label: '全部', test: () => true },
  { key: 'attention', label: '待我处理', test: (row) => row.hasPending },
  { key: 'dueSoon', label: '临期', test: (row) => row.dueSoon },
  { key: 'active', label: '进行中', test: (row) => row.status === 'active' },
  { key: 'closed', label: '已结案', test: (row) => row.status === 'closed' },
];

export const ALL_ROLES = '全部角色';
export const ROLE_FILTERS = [ALL_ROLES, '原告代理', '被告代理'] as const;

export const STATUS_LABELS: Record<string, string> = { active: '办理中', closed: '已结案' };
const NO_CASE_NUMBER = '案号待分配';
const DUE_SOON_DAYS = 3;

/** The highest sequence; the first of equal ones. */
export function latestProceeding(proceedings: Proceeding[]): Proceeding | null {
  let latest: Proceeding | null = null;
  for (const proceeding of proceedings) if (!latest || proceeding.sequence > latest.sequence) latest = proceeding;
  return latest;
}

/** The matter's case number, else the latest proceeding's, else "案号待分配". */
export function caseNumberOf(detail: MatterDetail): string {
  return detail.matter?.caseNo || latestProceeding(detail.proceedings ?? [])?.caseNumber || NO_CASE_NUMBER;
}

/** The matter's court, else the latest proceeding's; null when neither is known. */
export function courtNameOf(detail: MatterDetail): string | null {
  return detail.matter?.court || latestProceeding(detail.proceedings ?? [])?.courtName || null;
}

export function caseListRow(item: CaseItem, snapshot: CaseListSnapshot, today: Date): CaseListRow {
  // Null: the detail failed to load; absent: it is not there yet.
  const detail = snapshot.details[item.id];
  const latest = detail ? latestProceeding(detail.proceedings ?? []) : null;
  const key = trackKey(item.caseType, item.role);
  const track = snapshot.tracks[key];
  const nextTask = snapshot.nextByMatter[item.id] ?? null;
  const days = nextTask ? daysUntilDue(nextTask, today) : null;
  return {
    item,
    role: item.role,
    roleLabel: item.roleLabel,
    status: item.status,
    statusLabel: STATUS_LABELS[item.status] ?? item.status,
    caseNumber: detail ? caseNumberOf(detail) : null,
    detailFailed: detail === null,
    courtName: detail ? courtNameOf(detail) : null,
    stageName: key in snapshot.tracks ? stageName(track, latest?.stage || track?.initialStage) : null,
    nextTask,
    nextTitle: nextTask?.title ?? '暂无待办',
    days,
    dueLabel: nextTask ? countdownLabel(days) : '',
    hasPending: nextTask !== null,
    dueSoon: nextTask !== null && days !== null && days <= DUE_SOON_DAYS,
    preservation: snapshot.preservationByMatter[item.id] ?? null,
  };
}

export function caseListRows(snapshot: CaseListSnapshot, today: Date = new Date()): CaseListRow[] {
  return snapshot.cases.map((item) => caseListRow(item, snapshot, today));
}

/** Each segment's count over all rows. */
export function segmentCounts(rows: CaseListRow[]): Record<SegmentKey, number> {
  return Object.fromEntries(SEGMENTS.map((segment) => [segment.key, rows.filter(segment.test).length])) as Record<SegmentKey, number>;
}

export interface RowFilter {
  segment: SegmentKey;
  role: string;
  search: string;
}

export function shownRows(rows: CaseListRow[], { segment, role, search }: RowFilter): CaseListRow[] {
  const inSegment = SEGMENTS.find((entry) => entry.key === segment)?.test ?? (() => true);
  const needle = search.trim();
  return rows.filter(
    (row) =>
      inSegment(row) &&
      (role === ALL_ROLES || row.roleLabel === role) &&
      (needle === '' || [row.item.name, row.caseNumber, row.courtName].some((field) => field?.includes(needle))),
  );
}

/** The first Chinese character of the name, else its first character, else "案". */
export function avatarLetter(name: string): string {
  const han = /\p{Script=Han}/u.exec(name);
  if (han) return han[0];
  const [first] = name.trim();
  return first ?? '案';
}

/** "{M}月{D}日 更新" from the date part of the time text. */
export function updatedLabel(updatedAt: string): string {
  const match = /^\d{4}-(\d{2})-(\d{2})/.exec(updatedAt);
  return match ? `${Number(match[1])}月${Number(match[2])}日 更新` : '';
}
