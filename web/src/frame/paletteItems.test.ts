import { describe, expect, test, vi } from 'vitest';
import type { CaseItem } from '../features/cases/caseListSnapshot';
import { cloudGroups, filterGroups, localGroups, moveHighlight, type PaletteActions, type PaletteItem } from './paletteItems';

const actions: PaletteActions = {
  openCase: vi.fn(),
  newCase: vi.fn(),
  newDocument: vi.fn(),
  newReview: vi.fn(),
  navigate: vi.fn(),
  openTool: vi.fn(),
  openTarget: vi.fn(),
};

const aCase: CaseItem = {
  id: 'm-1', matterId: 'm-1', localId: null, name: '张三诉李四借款纠纷', caseType: 'civil', role: 'plaintiff', roleLabel: '原告代理',
  status: 'active', updatedAt: '', sourcePath: null, fileCount: 0, latestModified: null,
};

const labels = (query: string) => filterGroups(localGroups([aCase], actions), query).flatMap((g) => g.items.map((i) => i.label));

describe('the local filter', () => {
  test.each([
    ['AI', ['前往AI 问答']],
    ['  ai ', ['前往AI 问答']],
    ['import', ['从文件夹导入案件', '前往导入中心']],
    ['⌘3', ['前往案件']],
    ['原告', ['张三诉李四借款纠纷 · 原告代理']],
    ['工具', ['诉讼费计算', '利息计算', '期限与时效', '劳动争议计算', '前往工具']],
    ['没有这个', []],
  ])('%j keeps %j', (query, expected) => {
    expect(labels(query)).toEqual(expected);
  });

  test('an empty query keeps every group in order, and empty groups disappear', () => {
    expect(filterGroups(localGroups([aCase], actions), '').map((g) => g.label)).toEqual(['案件', '快捷操作', '页面']);
    expect(filterGroups(localGroups([aCase], actions), 'review').map((g) => g.label)).toEqual(['快捷操作']);
  });
});

describe('moveHighlight', () => {
  const items = ['a', 'b', 'c'].map((id): PaletteItem => ({ id, label: id, icon: 'view', run: () => {} }));
  test.each([
    ['Down from the last wraps to the first', 'c', 1, 'a'],
    ['Up from the first wraps to the last', 'a', -1, 'c'],
    ['Down from nothing leaves the first', null, 1, 'b'],
    ['Up from an item no longer listed', 'gone', -1, 'c'],
    ['Down in the middle', 'a', 1, 'b'],
  ] as const)('%s', (_name, from, step, to) => {
    expect(moveHighlight(items, from, step)).toBe(to);
  });

  test('with no items nothing is highlighted', () => {
    expect(moveHighlight([], 'a', 1)).toBeNull();
  });
});

test('cloud groups follow the search types in order, with titles, hints and targets', () => {
  const openTarget = vi.fn();
  const groups = cloudGroups(
    {
      note: [{ id: 'n-1', title: '', snippet: null, matchedBy: 'semantic', container: { type: 'workspace', id: 'w-1' } }],
      matter: [{ id: 'm-1', title: '借款纠纷', snippet: '# 案由\n民间借贷', matchedBy: 'keyword' }],
      document: [],
    },
    openTarget,
  );
  expect(groups.map((g) => [g.label, g.items.map((i) => [i.id, i.label, i.hint])])).toEqual([
    ['云端 · 案件', [['search-matter-m-1', '借款纠纷', '案由 民间借贷']]],
    ['云端 · 便签', [['search-note-n-1', '（无标题）', '语义匹配']]],
  ]);
  groups[1].items[0].run();
  expect(openTarget).toHaveBeenCalledWith({ kind: 'workspace', workspaceId: 'w-1' });
});
