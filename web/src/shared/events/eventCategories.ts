import type { TrackEventType } from '../tracks';

// The groups of the event picker. An event type falls into the first category whose rule matches its code
// (rules are tried in `order`, not in display order); one that matches none is in other.

export type EventCategoryKey =
  | 'pre_litigation'
  | 'first_instance'
  | 'second_instance'
  | 'arbitration'
  | 'enforcement'
  | 'preservation'
  | 'facts'
  | 'other';

export interface EventCategory {
  key: EventCategoryKey;
  /** The picker's label; first_instance's depends on the track's stages (`categoryLabel`). */
  label: string;
  order: number;
  equals: readonly string[];
  prefixes: readonly string[];
}

/** In display order. */
export const EVENT_CATEGORIES: readonly EventCategory[] = [
  { key: 'pre_litigation', label: '起诉前', order: 2, equals: [], prefixes: ['administrative_act_known', 'reconsideration_'] },
  {
    key: 'first_instance',
    label: '诉讼程序',
    order: 6,
    equals: ['case_docketed', 'case_filed'],
    prefixes: ['complaint_', 'summons_', 'evidence_notice_', 'jurisdiction_', 'first_judgment_', 'appealable_', 'mediation_', 'hearing_', 'trial_'],
  },
  {
    key: 'second_instance',
    label: '二审程序',
    order: 5,
    equals: ['judgment_effective'],
    prefixes: ['appeal_', 'second_instance_', 'second_judgment_', 'final_judgment_'],
  },
  { key: 'arbitration', label: '仲裁程序', order: 3, equals: [], prefixes: ['arbitration_', 'hearing_notice_', 'evidence_deadline_', 'award_'] },
  {
    key: 'enforcement',
    label: '执行程序',
    order: 4,
    equals: ['title_effective'],
    prefixes: ['enforcement_', 'execution_', 'third_party_objection_'],
  },
  { key: 'preservation', label: '保全', order: 1, equals: [], prefixes: ['preservation_'] },
  {
    key: 'facts',
    label: '案件事实',
    order: 7,
    equals: [],
    prefixes: ['loan_', 'interest_', 'repayment_', 'collection_', 'contract_', 'breach_', 'damage_', 'payment_', 'agreement_', 'fact_'],
  },
  { key: 'other', label: '其他', order: 8, equals: [], prefixes: [] },
];

const BY_RULE_ORDER = [...EVENT_CATEGORIES].sort((a, b) => a.order - b.order);

const lastSegment = (code: string) => code.slice(code.lastIndexOf('.') + 1);

export function eventCategory(code: string): EventCategoryKey {
  const found = BY_RULE_ORDER.find(
    (category) => category.equals.includes(code) || category.prefixes.some((prefix) => code.startsWith(prefix)),
  );
  return found?.key ?? 'other';
}

/** The label of a category for a track with these stage codes. */
export function categoryLabel(key: EventCategoryKey, stageCodes: readonly string[]): string {
  if (key === 'first_instance') {
    const segments = stageCodes.map(lastSegment);
    if (segments.includes('first_instance')) return '一审程序';
    if (segments.includes('trial')) return '审判程序';
  }
  return EVENT_CATEGORIES.find((category) => category.key === key)?.label ?? '其他';
}

export interface EventGroup {
  key: EventCategoryKey;
  label: string;
  events: TrackEventType[];
}

/** The events by category, in display order, empty groups left out. */
export function groupEvents(events: readonly TrackEventType[], stageCodes: readonly string[]): EventGroup[] {
  return EVENT_CATEGORIES.map((category) => ({
    key: category.key,
    label: categoryLabel(category.key, stageCodes),
    events: events.filter((event) => eventCategory(event.code) === category.key),
  })).filter((group) => group.events.length > 0);
}

const STAGE_CATEGORY: Readonly<Record<string, EventCategoryKey>> = {
  first_instance: 'first_instance',
  trial: 'first_instance',
  second_instance: 'second_instance',
  proceeding: 'arbitration',
  enforcement: 'enforcement',
  execution: 'enforcement',
  pending: 'enforcement',
};

const QUICK_PICKS = 6;

/** The quick picks for the case's current stage: the first six events of the stage's category. */
export function quickPicks(events: readonly TrackEventType[], stageCode: string | null | undefined): TrackEventType[] {
  const segment = stageCode ? lastSegment(stageCode) : '';
  const category = Object.hasOwn(STAGE_CATEGORY, segment) ? STAGE_CATEGORY[segment] : undefined;
  if (!category) return [];
  return events.filter((event) => eventCategory(event.code) === category).slice(0, QUICK_PICKS);
}

/** The groups that keep events whose name or code contains the text (ignoring case); empty ones dropped. */
export function filterGroups(groups: readonly EventGroup[], text: string): EventGroup[] {
  const needle = text.toLowerCase();
  return groups
    .map((group) => ({
      ...group,
      events: group.events.filter((event) => event.name.toLowerCase().includes(needle) || event.code.toLowerCase().includes(needle)),
    }))
    .filter((group) => group.events.length > 0);
}
