import { describe, expect, test } from 'vitest';
import { parsePartyEntry, type PartyEntry } from './partyEntry';

const roles = [
  { label: '原告', value: 'plaintiff' },
  { label: '被告', value: 'defendant' },
  { label: '第三人', value: 'third_party' },
  { label: '被上诉人', value: 'appellee' },
];

describe('parsePartyEntry', () => {
  test.each<[string, PartyEntry]>([
    [
      '对方是被告某某有限公司，住所地某市某路1号',
      { name: '某某有限公司', role: 'defendant', side: 'opposing', entityType: 'organization', address: '某市某路1号', note: '' },
    ],
    [
      '我方原告张三，住在北京市朝阳区，电话13800000000',
      { name: '张三', role: 'plaintiff', side: 'ours', entityType: 'natural', address: '北京市朝阳区', note: '电话13800000000' },
    ],
    // The longest label wins: 被上诉人, not 被告 or 上诉人.
    [
      '被上诉人是李四',
      { name: '李四', role: 'appellee', side: null, entityType: 'natural', address: null, note: '' },
    ],
    [
      '第三方的证人名叫王五，地址：某县',
      { name: '王五', role: null, side: 'third', entityType: 'natural', address: '某县', note: '证人名叫' },
    ],
    [
      '某区人民政府，负责人赵六',
      { name: '某区人民政府', role: null, side: null, entityType: 'organization', address: null, note: '负责人赵六' },
    ],
    ['', { name: null, role: null, side: null, entityType: 'natural', address: null, note: '' }],
  ])('%s', (text, entry) => {
    expect(parsePartyEntry(text, roles)).toEqual(entry);
  });
});
