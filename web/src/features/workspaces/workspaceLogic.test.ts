import { describe, expect, test } from 'vitest';
import { checklistOf, itemDetail, matchMessage } from './diligence';
import { consultationStateOf, lawsLine } from './consultation';
import { attachedMessage, renameStep } from './workspaceForms';
import { byNewestUpdate, filtered, groupsByKind, isReadOnly, tabsOf, workspaceOf } from './workspaceModel';

const ws = (id: string, kind: string, status: string, updatedAt: string) => workspaceOf({ id, title: id, kind, status, updatedAt, version: 1 });

describe('workspace list', () => {
  const list = [
    ws('a', 'general', 'active', '2026-03-01T00:00:00Z'),
    ws('b', 'consultation', 'attached', '2026-03-03T00:00:00Z'),
    ws('c', 'diligence', 'active', '2026-03-02T00:00:00Z'),
    ws('d', 'mystery', 'archived', '2026-02-01T00:00:00Z'),
  ];

  test('sorts newest update first and filters the active ones', () => {
    const sorted = byNewestUpdate(list);
    expect(sorted.map((w) => w.id)).toEqual(['b', 'c', 'a', 'd']);
    expect(filtered(sorted, 'active').map((w) => w.id)).toEqual(['c', 'a']);
    expect(filtered(sorted, 'all')).toHaveLength(4);
  });

  test('groups by kind in the kinds order, an unknown kind as general, empty kinds left out', () => {
    expect(groupsByKind(list).map((g) => [g.kind, g.workspaces.map((w) => w.id)])).toEqual([
      ['consultation', ['b']],
      ['diligence', ['c']],
      ['general', ['a', 'd']],
    ]);
  });

  test.each([
    ['consultation', ['consultation', 'docs', 'parties', 'materials', 'notes', 'records', 'tasks']],
    ['contract-review', ['contract-review', 'docs', 'materials', 'notes', 'records', 'tasks']],
    ['diligence', ['diligence', 'docs', 'materials', 'parties', 'notes', 'records', 'tasks']],
    ['general', ['docs', 'parties', 'materials', 'notes', 'records', 'tasks']],
    ['mystery', ['docs', 'parties', 'materials', 'notes', 'records', 'tasks']],
  ])('tabs of a %s workspace', (kind, tabs) => {
    expect(tabsOf(kind)).toEqual(tabs);
  });

  test.each([
    ['active', false],
    ['attached', true],
    ['archived', true],
  ])('a %s workspace read-only: %s', (status, readOnly) => {
    expect(isReadOnly({ status })).toBe(readOnly);
  });
});

describe('workspace forms', () => {
  test.each([
    ['张三 · 借款', '  ', { kind: 'refuse', message: '标题不能为空' }],
    ['张三 · 借款', ' 张三 · 借款 ', { kind: 'close' }],
    ['张三 · 借款', '李四 · 借款', { kind: 'send', title: '李四 · 借款' }],
  ])('renaming %s to %j', (current, typed, step) => {
    expect(renameStep(current, typed)).toEqual(step);
  });

  test('the attach message counts what moved, missing counts as 0', () => {
    expect(attachedMessage('张三借款案', { parties: 2, materials: 1, documents: 3, tasks: 4 })).toBe(
      '已归入「张三借款案」：当事人 2、材料 1、文书 3、任务 4',
    );
    expect(attachedMessage('案', { parties: 1 })).toBe('已归入「案」：当事人 1、材料 0、文书 0、任务 0');
  });
});

describe('consultation and diligence', () => {
  test('turns come in seq order and laws join with a full-width semicolon', () => {
    const state = consultationStateOf({
      turns: [
        { id: 'b', seq: 2, speaker: 'lawyer', text: '有借条吗', createdAt: '', fastLineStatus: 'done' },
        { id: 'a', seq: 1, speaker: 'client', text: '借了钱', createdAt: '', fastLineStatus: 'pending' },
      ],
      fastLine: { mustAskFacts: ['借款金额'], riskCues: [], suggestedQuestions: ['何时借款？'] },
      issues: [{ id: 'i', title: '借贷关系', summary: '', laws: [{ title: '民法典', article: '第六百六十七条' }, { title: '规定' }] }],
      finishedAt: null,
      summaryDocumentId: null,
    });
    expect(state.turns.map((t) => t.id)).toEqual(['a', 'b']);
    expect(lawsLine(state.issues[0])).toBe('民法典 第六百六十七条；规定');
  });

  test.each([
    [{ hint: '最新版', materialIds: ['m1', 'm2'], confidence: 0.856, note: '待复核' }, '最新版 · 已匹配 2 份材料 · 置信度 86% · 待复核'],
    [{ hint: '', materialIds: [], note: '' }, ''],
    [{ hint: '含历次修订', materialIds: [], confidence: 0.6, note: '' }, '含历次修订 · 置信度 60%'],
  ])('item detail %#', (item, line) => {
    const [parsed] = checklistOf({ items: [{ key: 'k', no: 1, label: 'x', ...item }] }).items;
    expect(itemDetail(parsed)).toBe(line);
  });

  test('counts are taken as given, else counted from the items', () => {
    expect(checklistOf({ items: [{ key: 'a', status: 'matched' }, { key: 'b' }] }).counts).toEqual({
      missing: 1,
      suggested: 0,
      matched: 1,
      waived: 0,
    });
    expect(checklistOf({ items: [], counts: { missing: 3, suggested: 1, matched: 0, waived: 2 } }).counts.missing).toBe(3);
  });

  test.each([
    [{ matched: 2, skippedMaterials: 0 }, '匹配完成：2 项有对应材料'],
    [{ matched: 1, skippedMaterials: 3 }, '匹配完成：1 项有对应材料，3 份材料尚未解析完'],
    [{ matched: 0 }, '匹配完成：0 项有对应材料'],
  ])('match message %j', (result, message) => {
    expect(matchMessage(result)).toBe(message);
  });
});
