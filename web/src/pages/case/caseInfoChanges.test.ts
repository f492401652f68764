import type { MatterChanges } from '@vemo/norvane-api';
import { describe, expect, test } from 'vitest';
import { caseInfoChanges, caseInfoStart, type CaseInfoValues } from './caseInfoChanges';

const sale = { code: 'C-1', name: '买卖合同纠纷', ancestors: [] };
const loan = { code: 'C-2', name: '民间借贷纠纷', ancestors: [] };

const start: CaseInfoValues = caseInfoStart(
  { title: '甲诉乙买卖合同纠纷', role: 'plaintiff', ourParty: '甲公司', court: ' 北京市朝阳区人民法院 ', caseNo: null },
  sale,
);

describe('caseInfoChanges', () => {
  test('start values: absent or null texts are empty', () => {
    expect(start).toEqual({
      title: '甲诉乙买卖合同纠纷',
      role: 'plaintiff',
      cause: sale,
      ourParty: '甲公司',
      counterparty: '',
      court: ' 北京市朝阳区人民法院 ',
      caseNo: '',
    });
  });

  test.each<[string, Partial<CaseInfoValues>, MatterChanges]>([
    ['nothing touched', {}, {}],
    ['only blanks around the same texts', { title: ' 甲诉乙买卖合同纠纷 ', ourParty: '甲公司  ', court: '北京市朝阳区人民法院' }, {}],
    ['a new title, trimmed', { title: '  甲诉乙合同纠纷 ' }, { title: '甲诉乙合同纠纷' }],
    ['an emptied title is never sent', { title: '   ' }, {}],
    ['the role', { role: 'defendant' }, { role: 'defendant' }],
    ['another cause', { cause: loan }, { causeCode: 'C-2' }],
    ['a cleared cause', { cause: null }, { causeCode: null }],
    ['a cleared text is null', { ourParty: '  ' }, { ourParty: null }],
    ['a new text, trimmed', { counterparty: ' 乙公司 ', caseNo: '(2026)京0105民初889号' }, { counterparty: '乙公司', caseNo: '(2026)京0105民初889号' }],
    [
      'several at once',
      { role: 'defendant', court: '上海市浦东新区人民法院', cause: loan },
      { role: 'defendant', causeCode: 'C-2', court: '上海市浦东新区人民法院' },
    ],
  ])('%s', (_name, edits, changes) => {
    expect(caseInfoChanges(start, { ...start, ...edits })).toEqual(changes);
  });

  test('a matter without cause gets one', () => {
    const bare = caseInfoStart({ title: '案件' }, null);
    expect(caseInfoChanges(bare, { ...bare, cause: sale })).toEqual({ causeCode: 'C-1' });
  });
});
