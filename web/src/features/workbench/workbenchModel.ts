import type { BadgeVariant } from '../../shared/controls/StatusBadge';
import { monthDay, parseDay } from '../../shared/dates';
import { TASK_STATUS_LABELS, daysUntilDue, isHearingTask, sortByDue, type Task } from '../../shared/tasks';

const WEEKDAYS = '日一二三四五六';
export const SHOWN_TODAY = 5;
export const SHOWN_UPCOMING = 5;
const HEARING_HORIZON_DAYS = 60;

export function greeting(hour: number): string {
  if (hour < 5) return '夜深了';
  if (hour < 12) return '早上好';
  if (hour < 18) return '下午好';
  return '晚上好';
}

/** The profile's trimmed name, else the e-mail before "@". */
export function displayName(profileName: string | null | undefined, email: string | null | undefined): string {
  const name = (profileName ?? '').trim();
  if (name) return name;
  return (email ?? '').split('@')[0].trim();
}

export function greetingLine(now: Date, name: string): string {
  return name ? `${greeting(now.getHours())}，${name}` : greeting(now.getHours());
}

export function dateLine(now: Date): string {
  return `${now.getMonth() + 1}月${now.getDate()}日 星期${WEEKDAYS[now.getDay()]}`;
}

export interface TaskSets {
  today: Task[];
  overdue: Task[];
  /** Due in 1 to 7 days, the first five. */
  upcoming: Task[];
  withinWeek: Task[];
  nextHearing: Task | null;
}

export function taskSets(pending: readonly Task[], today: Date): TaskSets {
  const sorted = sortByDue(pending);
  const inDays = (task: Task) => daysUntilDue(task, today);
  const between = (task: Task, low: number, high: number) => {
    const n = inDays(task);
    return n !== null && n >= low && n <= high;
  };
  return {
    today: sorted.filter((task) => inDays(task) === 0),
    overdue: sorted.filter((task) => (inDays(task) ?? 0) < 0),
    upcoming: sorted.filter((task) => between(task, 1, 7)).slice(0, SHOWN_UPCOMING),
    withinWeek: sorted.filter((task) => between(task, 0, 7)),
    nextHearing: sorted.find((task) => isHearingTask(task) && between(task, 0, HEARING_HORIZON_DAYS)) ?? null,
  };
}

export function dueLabel(task: Task, today: Date): string {
  const n = daysUntilDue(task, today);
  if (n === null) return '无期限';
  if (n < 0) return `已逾期 ${-n} 天`;
  if (n === 0) return '今天截止';
  if (n === 1) return '明天截止';
  const day = parseDay(task.dueAt);
  return `${day ? monthDay(day) : task.dueAt} 截止`;
}

export function dueBadge(task: Task, today: Date): { label: string; variant: BadgeVariant } {
  const n = daysUntilDue(task, today);
  if (n === null) return { label: '待确认', variant: 'ghost' };
  if (n < 0) return { label: '逾期', variant: 'bad' };
  if (n === 0) return { label: '今天', variant: 'bad' };
  if (n === 1) return { label: '明天', variant: 'warn' };
  return { label: `还剩 ${n} 天`, variant: 'default' };
}

/** The most pressing item of today: the next hearing, else the first task due today. */
export function headline(sets: TaskSets, today: Date, titleOf: (task: Task) => string): string {
  const hearing = sets.nextHearing;
  if (hearing) {
    const n = daysUntilDue(hearing, today) ?? 0;
    const when = n === 0 ? '今天开庭' : n === 1 ? '明天开庭' : `距开庭 ${n} 天`;
    return `${when} · ${titleOf(hearing)}`;
  }
  const first = sets.today[0];
  if (first) return `「${first.title ?? ''}」${dueLabel(first, today)}`;
  return '今天没有到期的待办';
}

// ---- daily report -----------------------------------------------------------

export interface ReportCounts {
  today: number;
  tomorrow: number;
  overdue: number;
  reminders: number;
  materials: number;
  documents: number;
}

export interface DailyReport {
  date: string;
  title: string;
  text: string;
  counts: ReportCounts;
}

export function reportSummary(report: Pick<DailyReport, 'title' | 'counts'>): string {
  const rest = report.title
    .replace(/^\d{4}-\d{2}-\d{2}\s*/, '')
    .replace(/^办案日报[:：]?\s*/, '')
    .trim();
  return rest || `今日 ${report.counts.today} 项到期，逾期 ${report.counts.overdue} 项`;
}

const CHIPS: ReadonlyArray<{ key: keyof ReportCounts; label: string; danger: boolean }> = [
  { key: 'today', label: '今日到期', danger: true },
  { key: 'tomorrow', label: '明日到期', danger: false },
  { key: 'overdue', label: '逾期未办', danger: true },
  { key: 'reminders', label: '今日提醒', danger: false },
  { key: 'materials', label: '新增材料', danger: false },
  { key: 'documents', label: '在写文书', danger: false },
];

export function reportChips(counts: ReportCounts): Array<{ text: string; danger: boolean }> {
  return CHIPS.filter((chip) => counts[chip.key] > 0).map((chip) => ({ text: `${chip.label} ${counts[chip.key]}`, danger: chip.danger }));
}

export type SectionKind = 'material' | 'document' | 'schedule';

export interface ReportItem {
  name: string;
  tag: string | null;
}

export interface ReportSection {
  title: string;
  kind: SectionKind;
  items: ReportItem[];
}

const STATUS_TAGS: Readonly<Record<string, string>> = {
  draft: '草稿',
  reviewing: '审核中',
  approved: '已定稿',
  issued: '已出具',
  awaiting_ocr: '识别中',
  processing: '解析中',
  completed: '已解析',
  failed: '解析失败',
  ...TASK_STATUS_LABELS,
};

/** A known status code becomes its label, a tag with a Han character stays, any other tag is dropped. */
export function tagLabel(tag: string): string | null {
  if (Object.hasOwn(STATUS_TAGS, tag)) return STATUS_TAGS[tag];
  return /[\u4e00-\u9fff]/.test(tag) ? tag : null;
}

export function reportItemOf(line: string): ReportItem {
  const match = /^(.*?)\s*[(（]([^()（）]*)[)）]$/.exec(line);
  if (!match || match[1] === '') return { name: line, tag: null };
  return { name: match[1], tag: tagLabel(match[2].trim()) };
}

export function sectionKind(title: string): SectionKind {
  if (title.includes('材料')) return 'material';
  if (title.includes('文书')) return 'document';
  return 'schedule';
}

export function parseReportSections(text: string): ReportSection[] {
  const sections: ReportSection[] = [];
  let current: ReportSection | null = null;
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '') continue;
    const heading = /^【(.+)】$/.exec(line);
    if (heading) {
      current = { title: heading[1], kind: sectionKind(heading[1]), items: [] };
      sections.push(current);
      continue;
    }
    if (!current) continue;
    const item = line.replace(/^-\s*/, '').trim();
    if (item === '' || item === '无') continue;
    current.items.push(reportItemOf(item));
  }
  return sections.filter((section) => section.items.length > 0);
}

// ---- figures ----------------------------------------------------------------

const MONEY = new Intl.NumberFormat('zh-CN', { maximumFractionDigits: 2 });

export function money(amount: number): string {
  return `¥${MONEY.format(amount)}`;
}
