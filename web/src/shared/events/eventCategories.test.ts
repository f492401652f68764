import { describe, expect, test } from 'vitest';
import type { TrackEventType } from '../tracks';
import { categoryLabel, eventCategory, filterGroups, groupEvents, quickPicks } from './eventCategories';

const ev = (code: string, name = code): TrackEventType => ({ code, name });

describe('eventCategory', () => {
  test.each([
    ['hearing_notice_sent', 'arbitration'],
    ['hearing_scheduled', 'first_instance'],
    ['judgment_effective', 'second_instance'],
    ['judgment_effective_later', 'other'],
    ['case_filed', 'first_instance'],
    ['case_filed_again', 'other'],
    ['preservation_ruling_served', 'preservation'],
    ['reconsideration_applied', 'pre_litigation'],
    ['administrative_act_known', 'pre_litigation'],
    ['title_effective', 'enforcement'],
    ['execution_applied', 'enforcement'],
    ['evidence_deadline_set', 'arbitration'],
    ['evidence_notice_served', 'first_instance'],
    ['appeal_filed', 'second_instance'],
    ['loan_disbursed', 'facts'],
    ['Loan_disbursed', 'other'],
    ['x_preservation_', 'other'],
    ['unknown', 'other'],
  ])('%s → %s', (code, category) => {
    expect(eventCategory(code)).toBe(category);
  });
});

describe('the first-instance label', () => {
  test.each([
    [['filing.first_instance', 'hearing.trial'], '一审程序'],
    [['criminal.trial', 'criminal.pending'], '审判程序'],
    [['trial.filing', 'closed'], '诉讼程序'],
  ])('stages %j → %s', (stages, label) => {
    expect(categoryLabel('first_instance', stages)).toBe(label);
  });
});

test('groups follow the display order and leave empty ones out', () => {
  const groups = groupEvents([ev('loan_disbursed'), ev('case_filed'), ev('preservation_applied'), ev('zzz'), ev('appeal_filed')], ['a.trial']);
  expect(groups.map((g) => [g.label, g.events.map((e) => e.code)])).toEqual([
    ['审判程序', ['case_filed']],
    ['二审程序', ['appeal_filed']],
    ['保全', ['preservation_applied']],
    ['案件事实', ['loan_disbursed']],
    ['其他', ['zzz']],
  ]);
});

describe('quick picks by the current stage', () => {
  const events = ['case_filed', 'hearing_a', 'hearing_b', 'trial_c', 'summons_d', 'complaint_e', 'mediation_f', 'appeal_x', 'enforcement_y', 'award_z'].map((c) => ev(c));
  test.each([
    ['hearing.first_instance', ['case_filed', 'hearing_a', 'hearing_b', 'trial_c', 'summons_d', 'complaint_e']],
    ['criminal.trial', ['case_filed', 'hearing_a', 'hearing_b', 'trial_c', 'summons_d', 'complaint_e']],
    ['appeal.second_instance', ['appeal_x']],
    ['arb.proceeding', ['award_z']],
    ['x.pending', ['enforcement_y']],
    ['application.execution', ['enforcement_y']],
    ['prelitigation', []],
    ['constructor', []],
    [null, []],
  ])('%s', (stage, codes) => {
    expect(quickPicks(events, stage).map((e) => e.code)).toEqual(codes);
  });
});

test('filtering keeps events whose name or code holds the text, ignoring case', () => {
  const groups = groupEvents([ev('case_filed', '立案'), ev('appeal_filed', '提起上诉'), ev('loan_disbursed', '出借款项')], []);
  expect(filterGroups(groups, 'FILED').map((g) => g.events.map((e) => e.name))).toEqual([['立案'], ['提起上诉']]);
  expect(filterGroups(groups, '上诉').map((g) => g.label)).toEqual(['二审程序']);
  expect(filterGroups(groups, '开庭')).toEqual([]);
});
