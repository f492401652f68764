import { expect, test } from 'vitest';
import { newPartyForm } from './partyForm';
import { partySpeechFill } from './partySpeechFill';

test.each([
  [
    'one party sentence',
    '对方是被告北辰贸易有限公司，住所地上海市浦东新区世纪大道100号',
    { name: '北辰贸易有限公司', role: 'defendant', side: 'opposing', entityType: 'organization', address: '上海市浦东新区世纪大道100号' },
  ],
  ['labelled name and phone, the phone without spaces and dashes', '姓名张三，电话 138-0000 0000', { name: '张三', phone: '13800000000' }],
  ['labelled choices matched over their options', '诉讼地位第三人，立场对方，主体单位', { role: 'third_party', side: 'opposing', entityType: 'organization' }],
  ['a labelled address alone', '送达地址写北京市朝阳区建国路1号', { address: '北京市朝阳区建国路1号' }],
  ['a role sentence with a person', '原告是李四', { name: '李四', role: 'plaintiff', entityType: 'natural' }],
])('%s', (_name, text, fill) => {
  expect(partySpeechFill(text, newPartyForm())).toEqual(fill);
});

test('a labelled choice that matches no option leaves the field alone', () => {
  expect(partySpeechFill('立场中间', newPartyForm())).toEqual({});
});
