import { describe, expect, test } from 'vitest';
import { issueLines } from './sectionIssues';
import { readContent, type ValidationIssue } from './sectionModel';
import { contentText, sectionsText } from './sectionText';
import { formatValue, placeholderPieces, valueText } from './valueText';

describe('value text', () => {
  test.each([
    ['a marker run alone', '[L1][M2#S3]', ''],
    ['markers inside a text', '依据合同法[L1]第八条[L2#S1][L3]。', '依据合同法第八条。'],
    ['trimmed after the markers go', '  [L1] 张三 ', '张三'],
    ['lower-case brackets stay', '[l1] 附件[A]', '[l1] 附件[A]'],
    ['null', null, ''],
    ['a number', 12.5, '12.5'],
    ['booleans', [true, false], '是、否'],
    ['a list without its empty members', ['甲', '', null, '乙'], '甲、乙'],
  ])('%s', (_name, value, shown) => {
    expect(valueText(value)).toBe(shown);
  });

  test('two placeholders, with either colon, are both picked out and the text between them kept', () => {
    expect(placeholderPieces('原告【待补：姓名】，住【待补:住所地】。')).toEqual([
      { text: '原告', placeholder: false },
      { text: '【待补：姓名】', placeholder: true },
      { text: '，住', placeholder: false },
      { text: '【待补:住所地】', placeholder: true },
      { text: '。', placeholder: false },
    ]);
  });

  test('a list value drops its empty members', () => {
    expect(formatValue([])).toBe('');
    expect(formatValue([1, ['a', 'b']])).toBe('1、a、b');
  });
});

describe('issue lines', () => {
  const placeholder = (message: string): ValidationIssue => ({ code: 'PLACEHOLDER_PRESENT', message, severity: 'warning' });

  test('placeholder issues naming one fact make one line with one name, in order of first appearance', () => {
    const lines = issueLines([
      placeholder('缺少【待补： 被告住所地 】'),
      { code: 'LENGTH', message: '事实部分过短', severity: 'error' },
      placeholder('仍有【待补：被告住所地】未填'),
      placeholder('【待补:起诉日期】'),
      placeholder('缺少法院名称'),
      placeholder('再次【待补：被告住所地】'),
      { code: 'STYLE', message: '用语口语化', severity: 'warning' },
    ]);
    expect(lines.placeholders).toEqual({ text: '待补 3 项：被告住所地、起诉日期、缺少法院名称', tag: '提示' });
    expect(lines.others).toEqual([
      { text: '事实部分过短', tag: '错误' },
      { text: '用语口语化', tag: '提示' },
    ]);
  });

  test('without placeholder issues there is no merged line', () => {
    expect(issueLines([]).placeholders).toBeNull();
  });
});

describe('plain-text form', () => {
  test('each kind as text, sections separated by an empty line', () => {
    const text = sectionsText([
      { key: 'a', title: '诉讼请求', locked: false, generatedBy: null, content: { kind: 'list', items: ['判令被告支付货款', '承担诉讼费'] } },
      { key: 'b', title: '事实与理由', locked: false, generatedBy: null, content: { kind: 'prose', text: '第一段\n\n第二段' } },
      {
        key: 'c',
        title: '证据',
        locked: false,
        generatedBy: null,
        content: { kind: 'table', columns: ['名称', '来源'], rows: [['合同', '原告'], ['', ''], ['发票', '']] },
      },
      {
        key: 'd',
        title: '当事人',
        locked: false,
        generatedBy: null,
        content: {
          kind: 'form-fields',
          fields: [
            { key: 'court', value: '海淀区人民法院' },
            { key: 'amount', value: null },
            { key: 'hasAgent', value: false },
            { key: 'unknownKey', value: '某值' },
            { key: 'phone', value: [] },
          ],
          groups: [{ key: 'plaintiff', entries: [{ variant: 'natural-person', fields: [{ key: 'name', value: '张三' }, { key: 'idType', value: ['身份证', ''] }] }] }],
        },
      },
    ]);
    expect(text).toBe(
      [
        '诉讼请求\n判令被告支付货款\n承担诉讼费',
        '事实与理由\n第一段\n\n第二段',
        '证据\n合同\t原告\n发票\t',
        '当事人\n受理法院：海淀区人民法院\n是否委托代理人：否\n其他：某值\n姓名 / 名称：张三\n证件类型：身份证',
      ].join('\n\n'),
    );
  });

  test('content that does not hold together reads as empty rather than failing', () => {
    expect(contentText(readContent({ kind: 'list', items: '不是列表' }))).toBe('');
    expect(contentText(readContent({ kind: 'table', columns: ['甲'], rows: [['a', 3, null]] }))).toBe('a\t3\t');
    expect(contentText(readContent(null))).toBe('');
    expect(contentText(readContent({ kind: 'outline', text: '另一种' }))).toBe('另一种');
  });
});
