import { describe, expect, test } from 'vitest';
import { parseCaseText, type CaseTextFacts } from './caseText';

const now = new Date(2026, 6, 15, 10, 0);

describe('parseCaseText', () => {
  test.each<[string, Partial<CaseTextFacts>]>([
    [
      '刘某诉我方民间借贷纠纷，我方是被告',
      {
        role: 'defendant', plaintiff: '刘某', defendant: null, cause: '民间借贷纠纷', caseType: 'civil',
        title: '刘某诉我方 · 民间借贷纠纷',
      },
    ],
    // The person pattern keeps role words in the name.
    ['我方是被告，原告刘某诉我方民间借贷纠纷', { plaintiff: '原告刘某', defendant: null, role: 'defendant' }],
    [
      '刘某诉某某有限公司买卖合同纠纷，（2024）京0105民初12345号，我方是被告',
      {
        plaintiff: '刘某', defendant: '某某有限公司', role: 'defendant', cause: '买卖合同纠纷', caseType: 'civil',
        caseNo: '(2024)京0105民初12345号', title: '某某有限公司被诉 · 买卖合同纠纷',
      },
    ],
    [
      '我们代理周某，周某与吴某因借款发生纠纷，我们准备起诉',
      { plaintiff: '周某', defendant: '吴某', role: 'plaintiff', cause: null, title: '周某诉吴某' },
    ],
    [
      '（2024）粤03刑初88号',
      { caseType: 'criminal', role: 'defendant', caseNo: '(2024)粤03刑初88号', title: '(2024)粤03刑初88号' },
    ],
    [
      '陈某涉嫌盗窃罪',
      { cause: '盗窃罪', caseType: 'criminal', defendant: '陈某', plaintiff: null, role: 'defendant', title: '陈某 · 盗窃罪' },
    ],
    ['房屋买卖合同纠纷', { cause: '房屋买卖合同纠纷', caseType: 'civil' }],
    ['商品房买卖合同纠纷', { cause: '买卖合同纠纷', caseType: 'civil' }],
    ['( 2023 ) 最高法 民申 8 号', { caseNo: '(2023)最高法民申8号', title: '(2023)最高法民申8号' }],
    ['(2024) 京0105 民初 12345号', { caseNo: '(2024)京0105民初12345号', caseType: null }],
    ['（2024）京0105民初123456789号', { caseNo: null, title: null }],
    ['已经收到某市某区人民法院的传票', { court: '某市某区人民法院' }],
    ['2024年3月5日在某区人民法院开庭', { court: '某区人民法院' }],
    ['北京仲裁委员会受理了', { court: '北京仲裁委员会' }],
    // The court is taken out before the parties are looked for.
    [
      '张三诉李四一案，某区人民法院已受理',
      { plaintiff: '张三', defendant: '李四', role: null, court: '某区人民法院', title: '张三诉李四' },
    ],
    [
      '张三被李四起诉民间借贷纠纷',
      { plaintiff: '李四', defendant: '张三', role: null, title: '李四诉张三 · 民间借贷纠纷' },
    ],
    // A self word in a directed pair tells the user's side and is never a name.
    ['我方诉王某', { plaintiff: null, defendant: '王某', role: 'plaintiff', title: '诉王某' }],
    ['我方被李四起诉', { plaintiff: '李四', defendant: null, role: 'defendant', title: '李四诉我方' }],
    [
      '陈某某与某某银行之间的金融借款合同纠纷',
      {
        plaintiff: null, defendant: null, role: null, cause: '金融借款合同纠纷',
        title: '陈某某与某某银行 · 金融借款合同纠纷',
      },
    ],
    // No pair: the client and the opponent after 与.
    ['我们代理王某，与李某有借款往来', { plaintiff: null, defendant: null, role: null, title: '王某与李某' }],
    [
      '我们代理王某，与李某有借款往来，我方是被告',
      { plaintiff: '李某', defendant: '王某', role: 'defendant', title: '王某被诉' },
    ],
    [
      '委托人张三主张对方支付货款，与某某公司发生买卖合同纠纷',
      { plaintiff: null, defendant: '某某公司', role: 'plaintiff', title: '诉某某公司 · 买卖合同纠纷' },
    ],
    [
      '我方系申请人，与某某有限公司之间的劳动争议',
      { plaintiff: null, defendant: '某某有限公司', role: 'plaintiff', cause: '劳动争议', title: '诉某某有限公司 · 劳动争议' },
    ],
    ['我方收到起诉状副本', { role: 'defendant' }],
    // Words of litigation that hold 诉 name no pair.
    [
      '我方收到应诉通知书，原告张三诉我方买卖合同纠纷',
      { plaintiff: '原告张三', defendant: null, role: 'defendant', title: '原告张三诉我方 · 买卖合同纠纷' },
    ],
    ['张三垫付了诉讼费', { plaintiff: null, defendant: null, title: null }],
    ['对方已经上诉王某知道', { plaintiff: null, defendant: null, title: null }],
    ['我方被诉侵权责任纠纷', { plaintiff: null, defendant: null, role: 'defendant', title: '侵权责任纠纷 · 7月15日' }],
    ['当事人打算申请仲裁', { role: 'plaintiff' }],
    // A criminal case without a name before 涉嫌 takes the client.
    [
      '我们代理李某，被指控诈骗罪',
      { caseType: 'criminal', cause: '诈骗罪', defendant: '李某', role: 'defendant', title: '李某 · 诈骗罪' },
    ],
    ['被告人王小明涉嫌故意伤害罪', { caseType: 'criminal', cause: '故意伤害罪', defendant: null, title: '故意伤害罪 · 7月15日' }],
  ])('%s', (text, expected) => {
    expect(parseCaseText(text, { now })).toMatchObject(expected);
  });

  test.each(['', '  \n '])('%j gives nothing', (text) => {
    expect(parseCaseText(text, { now })).toEqual({
      plaintiff: null, defendant: null, role: null, caseType: null, cause: null, court: null, caseNo: null, title: null,
    });
  });

  test('a cause alone is titled with the day it was typed', () => {
    expect(parseCaseText('合同纠纷', { now: new Date(2026, 2, 5) }).title).toBe('合同纠纷 · 3月5日');
  });
});
