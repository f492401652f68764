import { describe, expect, test, vi } from 'vitest';
import { createTemplateLabelLoader } from './templateLabelLoader';
import { buildLabelMap, sectionLabels } from './templateLabels';

const definition = {
  sections: [
    {
      key: 'parties',
      title: '当事人',
      hint: '  ',
      fields: [
        { key: 'court', label: '管辖法院', hint: '填写全称', type: 'text' },
        { key: 'court', label: '后来的定义不算' },
        { key: 'cause', label: '  ', type: 'enum', options: ['买卖合同纠纷', { label: '借款合同纠纷' }, { value: 'LEASE' }, { other: 1 }, ''] },
        { key: 'claims', label: '请求', item: { subFields: [{ key: 'claimAmount', label: '请求金额' }] } },
      ],
      groups: [
        {
          key: 'plaintiff',
          title: '原告方',
          fields: [{ key: 'name', label: '原告名称' }],
          variants: [
            { key: 'natural-person', label: '个人', fields: [{ key: 'birthDate', label: '生日', type: 'date' }] },
            { key: 'legal-person', fields: [{ key: 'legalRepresentative', label: '法代' }] },
          ],
        },
      ],
    },
    { key: '', title: '没有键的分节不算' },
    'not a section',
  ],
};

describe('template labels', () => {
  const labels = sectionLabels(buildLabelMap(definition), 'parties');

  test.each<[string, string, string]>([
    ['a template field label', labels.field('court'), '管辖法院'],
    ['a blank label falls back to the generic one', labels.field('cause'), '其他'],
    ['an item sub-field is registered', labels.field('claimAmount'), '请求金额'],
    ['an unknown key with a generic label', labels.field('phone'), '联系电话'],
    ['an unknown key without one', labels.field('whatever'), '其他'],
    ['the group title', labels.group('plaintiff'), '原告方'],
    ['a group without definition: the generic label of its key', labels.group('defendant'), '被告'],
    ['a variant label of the template', labels.variant('plaintiff', 'natural-person'), '个人'],
    ['a variant without label: the entity-type label', labels.variant('plaintiff', 'legal-person'), '法人'],
    ['the default entity type reads empty', labels.variant('plaintiff', 'default'), ''],
    ['any other variant as it is', labels.variant('plaintiff', 'trust'), 'trust'],
    ['a group field', labels.groupField('plaintiff', 'name'), '原告名称'],
    ["a variant's field belongs to the group", labels.groupField('plaintiff', 'legalRepresentative'), '法代'],
    ['a group field without definition', labels.groupField('plaintiff', 'idNumber'), '证件号码'],
  ])('%s', (_name, label, expected) => {
    expect(label).toBe(expected);
  });

  test('meta keeps the first definition and the options as texts', () => {
    expect(labels.meta('court')).toEqual({ label: '管辖法院', hint: '填写全称', type: 'text', options: [] });
    expect(labels.meta('cause')?.options).toEqual(['买卖合同纠纷', '借款合同纠纷', 'LEASE']);
    expect(labels.groupMeta('plaintiff', 'birthDate')?.type).toBe('date');
    expect(labels.meta('missing')).toBeNull();
  });

  test('without a map, or for a section it does not hold, every label is generic', () => {
    for (const generic of [sectionLabels(null, 'parties'), sectionLabels(buildLabelMap(definition), 'facts')]) {
      expect(generic.field('court')).toBe('受理法院');
      expect(generic.group('plaintiff')).toBe('原告');
      expect(generic.variant('plaintiff', 'organization')).toBe('非法人组织');
      expect(generic.groupField('plaintiff', 'x')).toBe('其他');
      expect(generic.meta('court')).toBeNull();
    }
    expect(buildLabelMap(null).size).toBe(0);
    expect(buildLabelMap({ sections: 'none' }).size).toBe(0);
  });
});

describe('template label loader', () => {
  test('one request per id and version, shared by concurrent readers; the id alone without a version', async () => {
    const read = vi.fn(async (id: string) => ({ sections: [{ key: 's', title: id }] }));
    const loader = createTemplateLabelLoader(read);
    const [first, second] = await Promise.all([loader.load('complaint', 2), loader.load('complaint', 2)]);
    expect(first).toBe(second);
    await loader.load('complaint', 3);
    await loader.load('complaint', null);
    await loader.load('complaint', null);
    expect(read.mock.calls).toEqual([
      ['complaint', 2],
      ['complaint', 3],
      ['complaint', null],
    ]);
  });

  test('a failed request gives an empty map and is asked again next time', async () => {
    const read = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValueOnce(definition);
    const loader = createTemplateLabelLoader(read);
    expect((await loader.load('complaint', 1)).size).toBe(0);
    expect(sectionLabels(await loader.load('complaint', 1), 'parties').field('court')).toBe('管辖法院');
    expect(read).toHaveBeenCalledTimes(2);
  });
});
