import { describe, expect, test } from 'vitest';
import { candidateLine, candidateOf, partyOf } from './parties';
import { candidateBody, movedIds, newPartyForm, partyBody, partyFormOf } from './partyForm';

describe('the party body', () => {
  test.each([
    ['a phone without address sends no address', { address: '  ', phone: '138' }, undefined],
    ['an address alone', { address: ' 北京市朝阳区 ', phone: ' ' }, { address: '北京市朝阳区' }],
    ['address and phone, trimmed', { address: '北京市', phone: ' 138 0000 ' }, { address: '北京市', phone: '138 0000' }],
  ])('%s', (_name, fields, serviceAddress) => {
    const body = partyBody({ ...newPartyForm(), name: ' 张三 ', ...fields });
    expect(body).toEqual({ name: '张三', role: 'plaintiff', side: 'ours', entityType: 'natural', ...(serviceAddress ? { serviceAddress } : {}) });
  });

  test('clearing the address of a party being edited sends none, so the stored one stays', () => {
    const party = partyOf({ id: 'p', name: '李四', role: 'defendant', side: 'opposing', entityType: 'natural', serviceAddress: { address: '上海市', phone: '139' }, version: 3 });
    const form = partyFormOf(party);
    expect(form).toMatchObject({ address: '上海市', phone: '139' });
    expect(partyBody({ ...form, address: '' })).not.toHaveProperty('serviceAddress');
  });

  test('a candidate without role and side is imported as 其他 and 对方', () => {
    const candidate = candidateOf({ name: '某某公司', role: null, side: null, entityType: 'organization', confidence: 'medium', details: { creditCode: '9111' }, agents: [], sourceRefs: [{ materialId: 'm' }] });
    expect(candidateLine(candidate)).toBe('地位待定 · 立场待定 · 单位 · 置信度 中');
    expect(candidateBody(candidate)).toEqual({
      role: 'other',
      side: 'opposing',
      entityType: 'organization',
      name: '某某公司',
      details: { creditCode: '9111' },
      agents: [],
      sourceRefs: [{ materialId: 'm' }],
    });
  });
});

test.each([
  [1, -1, ['b', 'a', 'c']],
  [0, 1, ['b', 'a', 'c']],
  [2, -1, ['a', 'c', 'b']],
  [0, -1, null],
  [2, 1, null],
] as const)('moving index %i by %i', (index, direction, ids) => {
  expect(movedIds(['a', 'b', 'c'], index, direction)).toEqual(ids);
});
