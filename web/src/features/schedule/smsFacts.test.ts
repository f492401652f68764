import { describe, expect, test } from 'vitest';
import { findCaseNumbers, findCourtLinks, findCourts, isVerificationCodeText, offeredFacts, readSmsFacts } from './smsFacts';

describe('findCaseNumbers', () => {
  test.each([
    ['spaced and full-width forms of one number', '案号(2026) 京0105 民初 889 号，请于……（2026）京0105民初889号', ['（2026）京0105民初889号']],
    ['two numbers in their order', '（2025）粤01民终12号 与 (2026)粤0106执345号', ['（2025）粤01民终12号', '（2026）粤0106执345号']],
    ['a court code without digits', '（2026）最高法民申7号', ['（2026）最高法民申7号']],
    ['a year of three digits', '（202）京0105民初889号', []],
    ['no 号', '（2026）京0105民初889', []],
  ])('%s', (_name, text, numbers) => {
    expect(findCaseNumbers(text)).toEqual(numbers);
  });
});

describe('findCourtLinks', () => {
  test.each([
    ['the domain itself', '详见 https://court.gov.cn/ss/1 。', ['https://court.gov.cn/ss/1']],
    ['a subdomain, in any case, up to the full stop', '请登录http://SSFW.BJ.Court.gov.cn:8080/x?id=1。谢谢', ['http://SSFW.BJ.Court.gov.cn:8080/x?id=1']],
    ['a look-alike that ends in another domain', 'https://court.gov.cn.example.com/x', []],
    ['a label merely ending in the domain', 'https://xcourt.gov.cn/x', []],
    ['a user part hiding another host', 'https://court.gov.cn:pw@evil.example.com/x', []],
    ['a host with characters outside the labels', 'https://a_b.court.gov.cn/x', []],
    ['another scheme', 'ftp://court.gov.cn/x', []],
    ['duplicates, first first', 'https://zxfw.court.gov.cn/a https://court.gov.cn/b https://zxfw.court.gov.cn/a', ['https://zxfw.court.gov.cn/a', 'https://court.gov.cn/b']],
    ['cut at brackets and quotes', '（https://court.gov.cn/a）"https://court.gov.cn/b"', ['https://court.gov.cn/a', 'https://court.gov.cn/b']],
  ])('%s', (_name, text, links) => {
    expect(findCourtLinks(text)).toEqual(links);
  });
});

test.each([
  ['验证码', '您的验证码是 123456', true],
  ['校验码', '校验码：8842', true],
  ['动态码', '动态码 5521，5 分钟内有效', true],
  ['a hearing notice', '【北京市朝阳区人民法院】您好，定于 2026年4月8日 开庭', false],
])('a text with %s is a verification-code text: %s', (_name, text, expected) => {
  expect(isVerificationCodeText(text)).toBe(expected);
});

test('findCourts takes the shortest name before 人民法院 or 法院, once each', () => {
  expect(findCourts('【北京市朝阳区人民法院】地点：北京市朝阳区人民法院第三法庭；另：上海海事法院，法院')).toEqual([
    '北京市朝阳区人民法院',
    '上海海事法院',
  ]);
});

describe('offeredFacts', () => {
  const facts = readSmsFacts('【北京市朝阳区人民法院】（2026）京0105民初889号，另案（2025）京0105民初1号');
  test.each([
    ['a case without either', { caseNo: null, court: null }, { caseNo: '（2026）京0105民初889号', court: '北京市朝阳区人民法院' }],
    ['the first number already held, though others follow', { caseNo: '（2026）京0105民初889号', court: null }, { caseNo: null, court: '北京市朝阳区人民法院' }],
    ['both held', { caseNo: '（2026）京0105民初889号', court: '北京市朝阳区人民法院' }, { caseNo: null, court: null }],
    ['another number held', { caseNo: '（2025）京0105民初1号', court: '北京市朝阳区人民法院' }, { caseNo: '（2026）京0105民初889号', court: null }],
  ])('%s', (_name, current, offered) => {
    expect(offeredFacts(facts, current)).toEqual(offered);
  });
});
