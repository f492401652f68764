import type { ApiRecord } from '@vemo/norvane-api';
import { dayLabel } from '../../shared/dates';
import { payloadFields } from '../../shared/events/trackEvents';
import { TASK_STATUS_LABELS, type Task } from '../../shared/tasks';
import { eventName, type ProcedureTrack } from '../../shared/tracks';

// The sentences of the deadline explanation, read off the task and the derivation record (trace) the
// service keeps for a rule task. Every field is read defensively: the record comes from the cloud.

export interface BasisEntry {
  title: string;
  quote: string | null;
}

export interface Explanation {
  steps: string[];
  basis: BasisEntry[];
  status: string[];
}

const isRecord = (value: unknown): value is ApiRecord => typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown): string => (typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '');
const recordOf = (value: unknown): ApiRecord => (isRecord(value) ? value : {});

function eventRef(track: ProcedureTrack | null | undefined, value: unknown): { name: string; date: string } {
  const ref = recordOf(value);
  return { name: eventName(track, text(ref.eventCode)), date: dayLabel(text(ref.occurredAt)) };
}

function daysFieldLabel(track: ProcedureTrack | null | undefined, eventCode: string, key: string): string {
  const field = payloadFields(track?.events.find((event) => event.code === eventCode)).find((f) => f.key === key);
  return field?.label ?? key;
}

function dueRule(due: ApiRecord, track: ProcedureTrack | null | undefined, sourceCode: string): string | null {
  switch (due.type) {
    case 'daysAfterEvent':
      return `自该日起算 ${text(due.days)} 天`;
    case 'monthsAfterEvent':
      return `自该日起算 ${text(due.months)} 个月`;
    case 'yearsAfterEvent':
      return `自该日起算 ${text(due.years)} 年`;
    case 'fromPayload':
      if (text(due.dateField)) return '以事件里填写的日期为准';
      return `按事件里填写的天数（${text(due.daysField) ? daysFieldLabel(track, sourceCode, text(due.daysField)) : '天数'}）起算`;
    default:
      return null;
  }
}

function traceSteps(trace: ApiRecord, track: ProcedureTrack | null | undefined): string[] {
  const steps: string[] = [];
  const source = recordOf(trace.sourceEvent);
  if (isRecord(trace.sourceEvent)) {
    const { name, date } = eventRef(track, source);
    steps.push(`起算事件：「${name}」，发生于 ${date}`);
  }
  const dueAt = text(trace.dueAt);
  const rule = isRecord(trace.due) ? dueRule(trace.due, track, text(source.eventCode)) : null;
  steps.push(rule ? `${rule}，届满日 ${dayLabel(dueAt)}` : `届满日 ${dayLabel(dueAt)}`);
  const deferral = recordOf(trace.deferral);
  const deferredTo = text(deferral.date);
  if (deferredTo && deferredTo !== dueAt) {
    steps.push(
      deferral.fallback
        ? `届满日遇节假日，顺延至 ${dayLabel(deferredTo)}`
        : `${text(deferral.reason) || '按规则调整'}，实际到期 ${dayLabel(deferredTo)}`,
    );
  }
  for (const raw of Array.isArray(trace.suspensions) ? trace.suspensions : []) {
    const suspension = recordOf(raw);
    const by = eventRef(track, suspension.suspendedBy);
    const resumed = isRecord(suspension.resumedBy) ? eventRef(track, suspension.resumedBy) : null;
    const tail = resumed ? `，「${resumed.name}」（${resumed.date}）后恢复` : '，尚未恢复';
    steps.push(`因「${by.name}」（${by.date}）暂停计算 ${text(suspension.days)} 天${tail}`);
  }
  if (isRecord(trace.cancellation)) {
    const by = eventRef(track, trace.cancellation.cancelledBy);
    steps.push(`因「${by.name}」（${by.date}）这条期限已取消`);
  }
  return steps;
}

function basisOf(trace: ApiRecord | null): BasisEntry[] {
  const entries = trace && Array.isArray(trace.basis) ? trace.basis : [];
  return entries.filter(isRecord).map((entry) => ({ title: `《${text(entry.law)}》${text(entry.article)}`, quote: text(entry.quote) || null }));
}

function statusLines(task: Task): string[] {
  const status = text(task.status);
  const lines = [`当前：${Object.hasOwn(TASK_STATUS_LABELS, status) ? TASK_STATUS_LABELS[status] : status}`];
  if (task.suspended === true) lines.push('期限正处于暂停中，暂不计算');
  if (task.holidayFallback === true) lines.push('届满日遇节假日已按规则顺延');
  const offsets = (Array.isArray(task.reminderOffsets) ? task.reminderOffsets : []).filter((n): n is number => typeof n === 'number');
  lines.push(offsets.length > 0 ? `提前 ${[...offsets].sort((a, b) => b - a).join(' / ')} 天提醒` : '没有设置提醒');
  if (text(task.note)) lines.push(`备注：${text(task.note)}`);
  return lines;
}

/** How the task's deadline came about, its legal basis and where it stands now. */
export function explainTask(task: Task, track: ProcedureTrack | null | undefined): Explanation {
  const trace = isRecord(task.trace) ? task.trace : null;
  const steps = trace
    ? traceSteps(trace, track)
    : [
        task.origin === 'manual' ? '这是手动添加的任务，没有规则推导过程' : '服务端没有留下这条期限的推导记录',
        text(task.dueAt) ? `到期 ${dayLabel(text(task.dueAt))}` : '没有设定期限',
      ];
  return { steps, basis: basisOf(trace), status: statusLines(task) };
}
