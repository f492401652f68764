import type { EventCandidate } from '../../shared/events/candidates';
import type { NewEvent } from '../../shared/events/matterEvent';

// The court-SMS dialog's candidates: which are checked, their dates, and the recording of the checked ones.

export interface SmsCandidate {
  key: string;
  candidate: EventCandidate;
  checked: boolean;
  /** Recorded by an earlier attempt of this dialog: no longer checkable, never sent again. */
  recorded: boolean;
}

export const NOTHING_CHECKED = '请至少勾选一条候选';
export const UNDATED_CHECKED = '勾选的候选里还有未补日期的，请先补日期';

/** Each candidate keyed by its place and event; checked when it has an event and a date and needs no review. */
export function smsCandidatesOf(candidates: readonly EventCandidate[]): SmsCandidate[] {
  return candidates.map((candidate, index) => ({
    key: `${index}:${candidate.eventCode ?? 'unknown'}`,
    candidate,
    checked: candidate.eventCode !== null && candidate.occurredAt !== null && !candidate.needsReview,
    recorded: false,
  }));
}

/** A date set checks the candidate, a cleared one unchecks it. */
export function withDate(list: readonly SmsCandidate[], key: string, date: string): SmsCandidate[] {
  return list.map((item) =>
    item.key === key ? { ...item, checked: date !== '', candidate: { ...item.candidate, occurredAt: date === '' ? null : date } } : item,
  );
}

export function withChecked(list: readonly SmsCandidate[], key: string, checked: boolean): SmsCandidate[] {
  return list.map((item) => (item.key === key ? { ...item, checked } : item));
}

export const checkedCount = (list: readonly SmsCandidate[]) => list.filter((item) => item.checked).length;

/** Why the checked candidates cannot be recorded yet, or null. */
export function recordingProblem(list: readonly SmsCandidate[]): string | null {
  const checked = list.filter((item) => item.checked);
  if (checked.length === 0) return NOTHING_CHECKED;
  if (checked.some((item) => item.candidate.occurredAt === null)) return UNDATED_CHECKED;
  return null;
}

export function eventOf({ candidate }: SmsCandidate): NewEvent {
  return { type: candidate.eventCode ?? '', occurredAt: candidate.occurredAt ?? '', payload: candidate.payload };
}

/**
 * Records the checked candidates one after another in list order; `record` answers how many deadlines the
 * event created. Each recorded one is reported at once, so a failure later in the sequence leaves it marked
 * and a retry does not send it again. The first failure stops the rest and is rethrown.
 */
export async function recordChecked(
  list: readonly SmsCandidate[],
  record: (event: NewEvent, key: string) => Promise<number>,
  recorded: (key: string, created: number) => void,
): Promise<number> {
  let created = 0;
  for (const item of list) {
    if (!item.checked || item.recorded) continue;
    const count = await record(eventOf(item), item.key);
    created += count;
    recorded(item.key, count);
  }
  return created;
}

export function markRecorded(list: readonly SmsCandidate[], key: string): SmsCandidate[] {
  return list.map((item) => (item.key === key ? { ...item, checked: false, recorded: true } : item));
}
