import { CASE_TABS, type CaseTab } from '../../frame/navigation';

export const TAB_LABELS: Record<CaseTab, string> = {
  overview: '总览',
  files: '材料',
  tasks: '任务日程',
  parties: '当事人',
  timeline: '时间线',
  intake: '案情建档',
  docs: '文书',
  records: '记录',
  execution: '执行',
};

export const tabId = (key: CaseTab) => `case-tab-${key}`;

export const isCaseTab = (value: unknown): value is CaseTab => (CASE_TABS as readonly unknown[]).includes(value);

/** A draft id opens the intake tab (the new-case road); else the given tab, else the overview. */
export function initialTab(tab: string | undefined, draftId: string | undefined): CaseTab {
  if (draftId) return 'intake';
  return isCaseTab(tab) ? tab : 'overview';
}
