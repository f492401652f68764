import { describe, expect, test } from 'vitest';
import type { CloudRecording, RecordingCandidate, RecordingReview } from './recordingTypes';
import { canSubmit, confirmBody, otherDetails, rejectedCandidate, reviewFormOf, staleExtraction, withCandidateDate, type ReviewForm } from './reviewForm';

const candidate = (fields: Partial<RecordingCandidate> = {}): RecordingCandidate => ({
  itemKey: 'c1',
  eventCode: 'contract_signed',
  occurredAt: '2024-03-01',
  payload: {},
  evidence: [],
  issues: [],
  ...fields,
});

function review(fields: Partial<RecordingReview> = {}): RecordingReview {
  return {
    version: 3,
    brief: {
      matter: { title: '张三诉李四买卖合同纠纷', caseType: 'civil', role: 'plaintiff', court: '朝阳区人民法院', caseNo: null },
      parties: [
        { side: 'ours', name: ' 张三 ', entityType: 'natural', details: { phone: '13800000000' } },
        { side: 'opposing', name: '   ', entityType: 'organization', details: {} },
      ],
      followUps: [{ title: ' 补交合同原件 ', dueHint: '下周' }, { title: '  ' }],
      summary: { purpose: '追讨货款', facts: '', demands: '返还 20 万元', lawyerOpinion: null },
      issues: [],
    },
    candidates: [candidate(), candidate({ itemKey: 'c2', issues: ['日期不明'] }), candidate({ itemKey: 'c3', eventCode: null })],
    extractedFor: { caseType: 'civil', role: 'plaintiff' },
    ...fields,
  };
}

const recordingOf = (fields: Partial<CloudRecording> = {}): CloudRecording => ({ id: 'r1', status: 'ready', matterId: null, review: review(), ...fields });
const formOf = (fields: Partial<CloudRecording> = {}): ReviewForm => {
  const form = reviewFormOf(recordingOf(fields));
  if (!form) throw new Error('no form');
  return form;
};

describe('the form built from the review', () => {
  test('header, parties, candidate checks, follow-ups and the pinned note', () => {
    const form = formOf();
    expect(form).toMatchObject({
      version: 3,
      supplement: false,
      header: { title: '张三诉李四买卖合同纠纷', caseType: 'civil', role: 'plaintiff', court: '朝阳区人民法院', caseNo: '', cause: null, smallClaims: false, foreignRelated: false },
      confirmations: [],
    });
    expect(form.parties.map((party) => party.key)).toEqual([1, 2]);
    expect(form.candidates.map((entry) => entry.checked)).toEqual([true, false, false]);
    expect(form.followUps[0]).toEqual({ key: 1, title: ' 补交合同原件 ', dueAt: '', checked: true, dueHint: '下周' });
    expect(form.note).toBe('【来意】追讨货款\n【诉求】返还 20 万元');
  });

  test('after a re-extraction the header keeps the pair the candidates were extracted for', () => {
    const form = formOf({ review: review({ version: 4, extractedFor: { caseType: 'arbitration', role: 'defendant' } }) });
    expect(form.header).toMatchObject({ caseType: 'arbitration', role: 'defendant' });
    expect(staleExtraction(form, review({ extractedFor: { caseType: 'arbitration', role: 'defendant' } }))).toBeNull();
  });

  test.each([
    ['no review', { review: null }],
    ['a review without brief', { review: review({ brief: null }) }],
  ])('none with %s', (_name, fields) => {
    expect(reviewFormOf(recordingOf(fields))).toBeNull();
  });
});

describe('confirm body', () => {
  test('a new case: trimmed matter, named parties, checked candidates, checked titled follow-ups', () => {
    const form = formOf();
    form.header.cause = { code: 'C0101', name: '买卖合同纠纷', ancestors: [] };
    form.header.caseNo = '  ';
    form.header.court = ' 朝阳区人民法院 ';
    form.followUps.push({ key: 3, title: '联系证人', dueAt: '2025-01-02', checked: false, dueHint: null });
    form.followUps[0]!.dueAt = '2025-01-10';
    expect(confirmBody(form)).toEqual({
      matter: {
        title: '张三诉李四买卖合同纠纷',
        caseType: 'civil',
        role: 'plaintiff',
        causeCode: 'C0101',
        court: '朝阳区人民法院',
        caseNo: null,
        smallClaims: false,
        foreignRelated: false,
      },
      parties: [{ side: 'ours', name: '张三', entityType: 'natural', details: { phone: '13800000000' } }],
      candidates: [candidate()],
      confirmations: [],
      followUps: [{ title: '补交合同原件', dueAt: '2025-01-10' }],
      briefText: '【来意】追讨货款\n【诉求】返还 20 万元',
    });
  });

  test('a supplement sends no matter, however the header reads', () => {
    const form = formOf({ matterId: 'm1' });
    expect(form.supplement).toBe(true);
    expect(confirmBody(form)).not.toHaveProperty('matter');
  });

  test('a new case without case type or role sends no matter', () => {
    const form = formOf();
    form.header.role = '';
    expect(confirmBody(form)).not.toHaveProperty('matter');
  });

  test.each([
    ['', null],
    ['  \n ', null],
    [' 备注 ', '备注'],
  ])('note %j → briefText %j', (note, briefText) => {
    const form = formOf();
    form.note = note;
    expect(confirmBody(form).briefText).toBe(briefText);
  });

  test('an edited date travels with the candidate and is confirmed once, by its item key', () => {
    let form = formOf({ review: review({ candidates: [candidate({ itemKey: 'event:1' })] }) });
    form = withCandidateDate(form, 0, '2024-05-06');
    form = withCandidateDate(form, 0, '');
    const body = confirmBody(form);
    expect(body.candidates).toEqual([candidate({ itemKey: 'event:1', occurredAt: null })]);
    expect(body.confirmations).toEqual([{ itemKey: 'event:1', field: 'occurredAt' }]);
  });
});

describe('submitting', () => {
  test.each([
    ['complete', {}, true],
    ['blank title', { title: '  ' }, false],
    ['no case type', { caseType: '' }, false],
    ['no role', { role: '' }, false],
  ])('a new case, %s', (_name, header, allowed) => {
    const form = formOf();
    Object.assign(form.header, header);
    expect(canSubmit(form)).toBe(allowed);
  });

  test('a supplement can always be sent', () => {
    const form = formOf({ matterId: 'm1' });
    form.header.title = '';
    expect(canSubmit(form)).toBe(true);
  });

  test.each([
    ['the extracted pair', 'civil', 'plaintiff', {}, false],
    ['another case type', 'arbitration', 'plaintiff', {}, true],
    ['another role', 'civil', 'defendant', {}, true],
    ['no role chosen', 'arbitration', '', {}, false],
    ['a review that names no pair', 'arbitration', 'plaintiff', { extractedFor: null }, false],
  ])('re-extraction after choosing %s', (_name, caseType, role, reviewFields, stale) => {
    const form = formOf({ review: review(reviewFields) });
    Object.assign(form.header, { caseType, role });
    expect(staleExtraction(form, review(reviewFields))).toEqual(stale ? { caseType: 'civil', role: 'plaintiff' } : null);
  });

  test('a supplement never needs a re-extraction', () => {
    const form = formOf({ matterId: 'm1' });
    form.header.caseType = 'criminal';
    expect(staleExtraction(form, review())).toBeNull();
  });

  test.each([
    ['candidates.2', 2],
    ['candidates.0.occurredAt', 0],
    ['parties.1', null],
    [undefined, null],
  ])('the rejected candidate of field %s', (field, index) => {
    expect(rejectedCandidate(field)).toBe(index);
  });
});

test('其他信息 lists only text-like values of keys without a field of their own', () => {
  expect(
    otherDetails({
      phone: '13800000000',
      occupation: '  个体经营  ',
      workUnit: '北京ABC公司',
      nickname: 'Tom',
      houseNo: '3-502',
      raw: '{"a":1}',
      list: '[1,2]',
      blank: '   ',
      age: 42,
      nested: { city: '北京' },
    }),
  ).toEqual([
    ['occupation', '  个体经营  '],
    ['workUnit', '北京ABC公司'],
    ['houseNo', '3-502'],
  ]);
});
