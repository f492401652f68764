import type { CaseTab } from '../../frame/navigation';

/** The dossier groups of the AI mode, in order; each opens its tab. */
export const DOSSIER_GROUPS: { key: CaseTab; label: string }[] = [
  { key: 'overview', label: '总览' },
  { key: 'files', label: '材料' },
  { key: 'docs', label: '文书' },
  { key: 'tasks', label: '任务日程' },
  { key: 'timeline', label: '时间线' },
  { key: 'parties', label: '当事人' },
  { key: 'intake', label: '案情建档' },
  { key: 'records', label: '记录' },
  { key: 'execution', label: '执行' },
];

export const DOSSIER_ITEMS = 8;

/** The first eight items, and the "还有 {n} 份，查看全部" line for the rest (null when there is none). */
export function dossierSlice<T>(items: readonly T[]): { shown: T[]; more: string | null } {
  const rest = items.length - DOSSIER_ITEMS;
  return { shown: items.slice(0, DOSSIER_ITEMS), more: rest > 0 ? `还有 ${rest} 份，查看全部` : null };
}
