import { describe, expect, test } from 'vitest';
import { prepareMarkdown } from './answerMarkdown';
import { anchorOf, findSource, parseCaseTitle, readSources, retrievalSummary, sourceMeta, sourceName } from './answerSources';
import { answerPreview, turnMarks, type Turn } from './turnRail';

describe('prepareMarkdown', () => {
  test.each([
    ['见[L1]与[C12]、[M103]', '见[L1](#cite-L1)与[C12](#cite-C12)、[M103](#cite-M103)'],
    ['[L1000] 不是标记', '[L1000] 不是标记'],
    ['[X1] 与 [l1] 不是标记', '[X1] 与 [l1] 不是标记'],
    ['前[L1]\n```\n代码 [L1]\n```\n后[L2]', '前[L1](#cite-L1)\n```\n代码 [L1]\n```\n后[L2](#cite-L2)'],
    ['```\n未闭合 [L1]', '```\n未闭合 [L1]'],
  ])('%j', (text, prepared) => {
    expect(prepareMarkdown(text)).toBe(prepared);
  });
});

describe('findSource', () => {
  const sources = readSources([
    { sourceId: 'x-1', kind: 'law', title: '民法典', text: 'a' },
    { sourceId: 'x-2', kind: 'case', title: '甲案', text: 'b' },
    { sourceId: 'x-3', kind: 'case', title: '乙案', text: 'c' },
    { sourceId: 'x-4', kind: 'material', title: '借条', text: 'd', anchors: ['M7'] },
    { sourceId: 'M3', kind: 'material', title: '收据', text: 'e' },
    { sourceId: 'x-6', kind: 'statute?', title: '未知类', text: 'f' },
  ]);
  test.each([
    ['C2', '乙案'],
    ['M3', '收据'],
    ['M7', '借条'],
    ['M1', '借条'],
    ['L2', '未知类'],
    ['L3', null],
    ['C9', null],
  ])('%s → %s', (anchor, title) => {
    expect(findSource(sources, anchor)?.title ?? null).toBe(title);
  });

  test('a source is listed under its id when that is an anchor, else its first anchor, else its place in its kind', () => {
    expect(sources.map((s) => anchorOf(s, sources))).toEqual(['L1', 'C1', 'C2', 'M7', 'M3', 'L2']);
  });
});

test.each([
  [{ kind: 'law', title: '民法典', articleNo: '第五百七十七条', text: '' }, '民法典 第五百七十七条', '第五百七十七条'],
  [{ kind: 'law', title: '民法典', articleNo: '第十条', applicability: 'uncertain', text: '' }, '民法典 第十条（待核对）', '第十条'],
  [{ kind: 'case', title: '张三诉李四借款纠纷案（2021）京01民终123号 北京市第一中级人民法院', text: '' }, '张三诉李四借款纠纷案（2021）京01民终123号 北京市第一中级人民法院', '（2021）京01民终123号 · 北京市第一中级人民法院'],
  [{ kind: 'case', title: '某案(2020)沪0101民初5号', text: '' }, '某案(2020)沪0101民初5号', '（2020）沪0101民初5号'],
  [{ kind: 'material', title: '借条.pdf', articleNo: '第一条', text: '' }, '借条.pdf', ''],
])('name and meta of %j', (source, name, meta) => {
  const [read] = readSources([source]);
  expect(sourceName(read)).toBe(name);
  expect(sourceMeta(read)).toBe(meta);
});

test('a case title that does not parse is the name alone', () => {
  expect(parseCaseTitle('无案号的案例')).toEqual({ name: '无案号的案例', caseNo: null, court: null });
});

test.each([
  [[], ''],
  [[{ kind: 'law' }, { kind: 'law' }, { kind: 'material' }], '2 条法规 · 1 份材料'],
  [[{ kind: 'case' }], '1 条案例'],
])('retrieval summary of %j', (sources, summary) => {
  expect(retrievalSummary(readSources(sources))).toBe(summary);
});

describe('turn rail', () => {
  test('50 turns give 36 marks, the first for turn 1 and the last for turn 50', () => {
    const turns: Turn[] = Array.from({ length: 50 }, (_, i) => ({ id: `u${i}`, question: `问题${i + 1}`, preview: '' }));
    const marks = turnMarks(turns);
    expect(marks).toHaveLength(36);
    expect(marks[0]).toMatchObject({ n: 1, label: '第 1 轮：问题1' });
    expect(marks[35]).toMatchObject({ n: 50, label: '第 50 轮：问题50' });
    expect(new Set(marks.map((m) => m.n)).size).toBe(36);
    expect(marks[0].tooltip).toBe('问题1\n还没有回答');
  });

  test('up to 36 turns each get a mark; long questions are cut to 60 characters', () => {
    const long = '问'.repeat(61);
    const marks = turnMarks([{ id: 'a', question: long, preview: 'p' }, { id: 'b', question: '短', preview: '' }]);
    expect(marks.map((m) => m.n)).toEqual([1, 2]);
    expect(marks[0].label).toBe(`第 1 轮：${'问'.repeat(60)}…`);
  });

  test.each([
    ['## 结论\n> **违约**方应当[L1]赔偿 - `x`', '结论 违约 方应当 L1 赔偿 x'],
    ['前\n```\ncode\n```\n后', '前 后'],
    ['字'.repeat(49), `${'字'.repeat(48)}…`],
  ])('preview of %j', (text, preview) => {
    expect(answerPreview(text)).toBe(preview);
  });
});
