import { describe, expect, test } from 'vitest';
import { evidenceMatrix, graphLegend, layoutGraph, nodeLabel, panoramaRows, snapshotLine } from './derivedViews';

const party = (id: string, side?: string, label = id, role?: string) => ({ id, kind: 'party', label, side, role });
const agent = (id: string) => ({ id, kind: 'agent', label: id });

describe('relation graph layout', () => {
  test('only opposing parties: one column at x 20', () => {
    const layout = layoutGraph({ nodes: [party('a', 'opposing'), party('b', 'opposing')], edges: [] });
    expect(layout.nodes.map(({ id, x, y }) => [id, x, y])).toEqual([['a', 20, 20], ['b', 20, 84]]);
    expect([layout.width, layout.height]).toEqual([240, 20 + 2 * 64 + 10]);
  });

  test('columns by side, empty ones removed, the agent beside its first edge partner', () => {
    const layout = layoutGraph({
      nodes: [party('our', 'ours'), party('them', 'opposing'), agent('lawyer'), agent('loner'), party('third', 'third')],
      edges: [
        { from: 'lawyer', to: 'them', kind: 'agent_of', label: '代理' },
        { from: 'lawyer', to: 'our', kind: 'other', label: '' },
        { from: 'our', to: 'them', kind: 'same_side', label: '同侧' },
      ],
    });
    const at = Object.fromEntries(layout.nodes.map((n) => [n.id, [n.x, n.y]]));
    expect(at).toEqual({ our: [20, 20], loner: [240, 20], third: [240, 84], them: [460, 20], lawyer: [460, 84] });
    expect(layout.nodes.find((n) => n.id === 'loner')?.side).toBe('neutral');
    expect(layout.edges.map((e) => e.label)).toEqual(['代理', '']);
    expect([layout.width, layout.height]).toEqual([20 + 3 * 220, 20 + 2 * 64 + 10]);
  });

  test('an edge label of 4 characters gets a halo 48 wide, 24 left of the midpoint', () => {
    const layout = layoutGraph({ nodes: [party('a', 'ours'), party('b', 'opposing')], edges: [{ from: 'a', to: 'b', kind: 'dispute', label: '借贷纠纷' }] });
    const [edge] = layout.edges;
    const midX = (20 + 66 + 240 + 66) / 2;
    expect(edge.halo).toEqual({ x: midX - 24, y: 37 - 9, width: 48, height: 16 });
    expect([edge.labelX, edge.labelY]).toEqual([midX, 40]);
  });

  test.each([
    ['一二三四五六七八九', '一二三四五六七八九'],
    ['一二三四五六七八九十', '一二三四五六七八…'],
    ['', ''],
  ])('label %s shows as %s', (label, shown) => {
    expect(nodeLabel(label)).toBe(shown);
  });

  test('an empty graph still has one column and one row of room', () => {
    expect(layoutGraph({ nodes: [], edges: [] })).toMatchObject({ width: 240, height: 94, nodes: [] });
  });

  test('the legend lists parties with side and role labels', () => {
    expect(graphLegend({ nodes: [party('a', 'ours', '甲公司', 'plaintiff'), agent('x'), party('b', undefined, '乙', 'odd_role')] })).toEqual([
      { id: 'a', side: '我方', tone: 'accent', text: '甲公司 · 原告' },
      { id: 'b', side: '未标立场', tone: 'default', text: '乙 · odd_role' },
    ]);
  });
});

describe('evidence matrix', () => {
  test('anchors and source ids become upper-case columns sorted by number; notes and facts lose their markers', () => {
    const matrix = evidenceMatrix({
      issues: [
        { id: 'i1', title: '借款是否交付', sourceIds: ['M10'] },
        { id: 'i2', title: '利息约定', sourceIds: [] },
      ],
      evidenceMap: [
        { issueId: 'i1', anchors: ['[m3]', 'M3#S2', '附件一'], note: '转账记录[M3][M3#S2]' },
        { issueId: 'i1', anchors: [], note: '[M1]' },
        { issueId: 'i2', anchors: [' M2'], note: '借条' },
      ],
      missingFacts: ['还款时间[M2]', '还款时间', ' '],
    });
    expect(matrix?.columns).toEqual([
      { id: 'M2', label: '材料 2' },
      { id: 'M3', label: '材料 3' },
      { id: 'M10', label: '材料 10' },
    ]);
    expect(matrix?.rows.map((r) => [r.title, [...r.cited].sort(), r.notes])).toEqual([
      ['借款是否交付', ['M10', 'M3'], ['转账记录']],
      ['利息约定', ['M2'], ['借条']],
    ]);
    expect(matrix?.missingFacts).toEqual(['还款时间']);
  });

  test.each([null, {}, { issues: [] }])('no issue, no matrix: %j', (overview) => {
    expect(evidenceMatrix(overview)).toBeNull();
  });
});

test('panorama: dated entries newest first, undated ones last whatever their wording', () => {
  const rows = panoramaRows([
    { kind: 'note', refId: '1', date: null, dateText: '2099年', title: '便签' },
    { kind: 'event', refId: '2', date: '2026-03-05T10:00:00Z', title: '立案' },
    { kind: 'task', refId: '3', date: '2026-04-01', title: '举证期限' },
    { kind: 'record', refId: '4', title: '会见' },
  ]);
  expect(rows.map((r) => [r.when, r.kind, r.tone, r.title])).toEqual([
    ['4月1日', '任务', 'warn', '举证期限'],
    ['3月5日', '事件', 'accent', '立案'],
    ['2099年', '便签', 'ghost', '便签'],
    ['日期待定', '记录', 'good', '会见'],
  ]);
});

test('the snapshot line shows counts and the first 8 characters of the hash', () => {
  expect(snapshotLine(0, 2, 'abcdef0123456789')).toBe('AI 问答时看到的本案上下文：事实 0 条 · 任务 2 条 · 版本 abcdef01');
});
