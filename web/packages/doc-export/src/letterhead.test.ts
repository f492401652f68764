// @vitest-environment node
import { describe, expect, test } from 'vitest';
import { BLANK, coverFields, docNumberLine, footerFirmLine, formatChineseDate, letterheadBlock, signatureLines } from './letterhead';
import { normaliseExportStyle } from './style';
import { templateById } from './templates';

const date = new Date(2026, 0, 5);
const full = { firmName: '广东某某律师事务所', address: '广州市天河区某路 1 号', postalCode: '510000', phone: '020-1', lawyer: '张三', licenseNo: '144', docNo: '粤某律函' };

describe('letterhead texts', () => {
  test('dates without leading zeros', () => {
    expect(formatChineseDate(date)).toBe('2026年1月5日');
  });

  test.each([
    ['prefix', { letterhead: { docNo: '粤某律函' } }, '粤某律函〔2026〕第　　号'],
    ['no prefix, blanks on', { blankLines: true }, `${BLANK}〔2026〕第　　号`],
    ['no prefix, blanks off', {}, ''],
  ])('document number line: %s', (_name, style, expected) => {
    expect(docNumberLine(normaliseExportStyle(style), date)).toBe(expected);
  });

  test.each([
    ['blank lines on, nothing filled', { blankLines: true }, { firmName: BLANK, contact: `地址：${BLANK}　邮编：${BLANK}　电话：${BLANK}`, docNo: `${BLANK}〔2026〕第　　号` }],
    ['blank lines off, nothing filled', {}, { firmName: '', contact: '', docNo: '' }],
    ['only a phone', { letterhead: { phone: '020-1' } }, { firmName: '', contact: '电话：020-1', docNo: '' }],
    ['everything filled', { letterhead: full }, { firmName: full.firmName, contact: `地址：${full.address}　邮编：510000　电话：020-1`, docNo: '粤某律函〔2026〕第　　号' }],
  ])('letterhead block: %s', (_name, style, expected) => {
    expect(letterheadBlock(normaliseExportStyle(style), date)).toEqual(expected);
  });

  test.each([
    ['all three', full, `${full.firmName}　·　${full.address}　·　电话：020-1`],
    ['no blanks even when asked', {}, ''],
    ['phone only', { phone: '020-1' }, '电话：020-1'],
  ])('footer firm line: %s', (_name, letterhead, expected) => {
    expect(footerFirmLine(normaliseExportStyle({ letterhead, blankLines: true }))).toBe(expected);
  });

  test.each([
    ['simple, nothing', 'standard', {}, []],
    ['simple with signature and date', 'standard', { signature: '某所', showDate: true }, ['某所', '2026年1月5日']],
    ['formal with blanks', 'letter', { blankLines: true }, [`承办律师：${BLANK}`, `执业证号：${BLANK}`]],
    ['formal falls back to the firm name', 'opinion', { letterhead: full, showDate: true }, ['承办律师：张三', '执业证号：144', full.firmName, '2026年1月5日']],
    ['formal prefers the signature', 'letter', { letterhead: full, signature: '某所（盖章）' }, ['承办律师：张三', '执业证号：144', '某所（盖章）']],
  ] as const)('signature lines: %s', (_name, template, style, expected) => {
    expect(signatureLines(normaliseExportStyle(style), templateById(template), date)).toEqual(expected);
  });

  test('cover fields take the firm name as stored and the date only when shown', () => {
    expect(coverFields(normaliseExportStyle({ blankLines: true }), '意见书', date)).toEqual({ firmName: '', title: '意见书', docNo: `${BLANK}〔2026〕第　　号`, date: '' });
    expect(coverFields(normaliseExportStyle({ showDate: true, letterhead: full }), '意见书', date).date).toBe('2026年1月5日');
  });
});
