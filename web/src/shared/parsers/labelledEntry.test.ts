import { describe, expect, test } from 'vitest';
import { parseLabelledEntry, type LabelledEntry, type LabelledField } from './labelledEntry';

const fields: LabelledField[] = [
  { key: 'name', labels: ['姓名', '名称'] },
  { key: 'phone', labels: ['电话', '手机号'] },
  { key: 'address', labels: ['地址'] },
  { key: 'serviceAddress', labels: ['送达地址'] },
];

describe('parseLabelledEntry', () => {
  test.each<[string, LabelledEntry]>([
    ['原告，姓名张三，电话13800000000', { values: { name: '张三', phone: '13800000000' }, rest: '原告' }],
    ['姓名改为李四。', { values: { name: '李四' }, rest: '' }],
    ['电话写成：010-1234；地址是 某路1号', { values: { phone: '010-1234', address: '某路1号' }, rest: '' }],
    // The longer label keeps its characters: 送达地址 is not read as 地址.
    ['送达地址某路2号，地址某路1号', { values: { serviceAddress: '某路2号', address: '某路1号' }, rest: '' }],
    // A later occurrence of the same field overwrites the earlier one.
    ['电话123，手机号456', { values: { phone: '456' }, rest: '' }],
    // A label with nothing after it stores nothing.
    ['张三 电话', { values: {}, rest: '张三' }],
    ['  没有标签的话  ', { values: {}, rest: '没有标签的话' }],
  ])('%s', (text, entry) => {
    expect(parseLabelledEntry(text, fields)).toEqual(entry);
  });

  test('an empty label is never found', () => {
    expect(parseLabelledEntry('张三', [{ key: 'name', labels: [''] }])).toEqual({ values: {}, rest: '张三' });
  });
});
