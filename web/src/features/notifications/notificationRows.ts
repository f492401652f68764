import { daysBetween, daysLeftLabel, monthDay, parseDay } from '../../shared/dates';

export interface Notification {
  id: string;
  kind: string;
  title: string;
  body: string | null;
  createdAt: string;
  readAt: string | null;
  refType?: string | null;
  refId?: string | null;
}

export const KIND_LABELS: Record<string, string> = { reminder: '期限提醒', daily_report: '办案日报', system: '系统' };

export type Tone = 'danger' | 'warning' | '';

export interface NotificationRow {
  notification: Notification;
  title: string;
  meta: string;
  tone: Tone;
  time: string;
  summary: string;
  kindLabel: string;
  unread: boolean;
}

const SUMMARY_LENGTH = 80;

export function cleanTitle(title: string): string {
  const cleaned = title.replace(/^(任务|提醒|日报|系统)[：:]\s*/, '').trim();
  return cleaned || title;
}

export function cleanBody(body: string | null): string {
  return (body ?? '')
    .replace(/[（(]提醒于[^）)]*[）)]/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

export function metaAndTone(body: string | null, now: Date): { meta: string; tone: Tone } {
  const cleaned = cleanBody(body);
  const due = /到期日[：:]\s*(\d{4}-\d{2}-\d{2})/.exec(cleaned);
  const dueDay = due ? parseDay(due[1]) : null;
  if (dueDay) {
    const days = daysBetween(dueDay, now);
    const tone: Tone = days <= 0 ? 'danger' : days <= 3 ? 'warning' : '';
    return { meta: `${monthDay(dueDay)}届满 · ${daysLeftLabel(days)}`, tone };
  }
  const level = /提醒档位[：:]\s*([^（(]*)/.exec(cleaned);
  return { meta: level ? level[1].trim() : cleaned, tone: '' };
}

function readDate(text: string): Date | null {
  const date = new Date(text);
  return text && !Number.isNaN(date.getTime()) ? date : null;
}

const clock = (date: Date) => `${date.getHours()}:${String(date.getMinutes()).padStart(2, '0')}`;

export function rowTime(createdAt: string, now: Date): string {
  const date = readDate(createdAt);
  if (!date) return '';
  const ago = daysBetween(now, date);
  if (ago === 0) return clock(date);
  if (ago === 1) return `昨天 ${clock(date)}`;
  return monthDay(date);
}

export function summaryOf(body: string | null): string {
  const points = [...cleanBody(body)];
  return points.length > SUMMARY_LENGTH ? `${points.slice(0, SUMMARY_LENGTH).join('')}…` : points.join('');
}

export function rowOf(notification: Notification, now: Date): NotificationRow {
  return {
    notification,
    title: cleanTitle(notification.title ?? ''),
    ...metaAndTone(notification.body, now),
    time: rowTime(notification.createdAt, now),
    summary: summaryOf(notification.body),
    kindLabel: KIND_LABELS[notification.kind] ?? '',
    unread: !notification.readAt,
  };
}

export function groupLabel(createdAt: string, now: Date): string {
  const date = readDate(createdAt);
  if (!date) return '更早';
  const ago = daysBetween(now, date);
  if (ago <= 0) return '今天';
  if (ago === 1) return '昨天';
  if (ago <= 6) return '本周更早';
  return `${date.getMonth() + 1}月`;
}

/** Consecutive rows under one label; a label seen again later starts a new group. */
export function groupRows(rows: NotificationRow[], now: Date): { label: string; rows: NotificationRow[] }[] {
  const groups: { label: string; rows: NotificationRow[] }[] = [];
  for (const row of rows) {
    const label = groupLabel(row.notification.createdAt, now);
    const last = groups[groups.length - 1];
    if (last && last.label === label) last.rows.push(row);
    else groups.push({ label, rows: [row] });
  }
  return groups;
}
