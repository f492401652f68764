import { describe, expect, test } from 'vitest';
import { PARTY_NAME, execNearAnchors } from './partyName';

const SUES = `(${PARTY_NAME})(?:起诉|诉|状告)(${PARTY_NAME})`;
const longOrganisation = `${'甲'.repeat(30)}有限责任公司`;

describe('PARTY_NAME', () => {
  test.each<[string, string | null]>([
    ['某某有限公司买卖', '某某有限公司'],
    ['某某集团有限公司', '某某集团'],
    ['刘某诉', '刘某'],
    ['欧阳某某与', '欧阳某某'],
    ['刘某某某某诉', null],
    [`${longOrganisation}诉`, longOrganisation],
    // At most thirty characters before the suffix.
    [`${'甲'.repeat(31)}公司`, null],
    ['张三，', '张三'],
  ])('in %s the name is %s', (text, name) => {
    expect(new RegExp(`^${PARTY_NAME}`).exec(text)?.[0] ?? null).toBe(name);
  });
});

describe('execNearAnchors', () => {
  // Trying only the starts near an anchor must find what a search from every start finds.
  test.each([
    '刘某诉某某有限公司',
    `${longOrganisation}起诉乙方有限公司`,
    `前文${'乙'.repeat(50)}，${longOrganisation}状告张三`,
    '甲乙丙丁戊己庚辛壬癸诉甲乙丙丁戊己庚辛壬癸诉王五，',
    '原告刘某诉我方，李四诉王五',
    '没有诉讼对象',
    '',
  ])('%s', (text) => {
    const everywhere = new RegExp(SUES).exec(text);
    const nearAnchors = execNearAnchors(new RegExp(SUES, 'y'), text, ['诉', '状告']);
    expect(nearAnchors && [nearAnchors.index, nearAnchors[1], nearAnchors[2]]).toEqual(
      everywhere && [everywhere.index, everywhere[1], everywhere[2]],
    );
  });
});
