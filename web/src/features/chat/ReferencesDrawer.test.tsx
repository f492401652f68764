import { expect, test, vi } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import { renderInApp } from '../../testing/render';
import type { DisplayItem } from './displayItems';
import { ReferencesDrawer } from './ReferencesDrawer';
import { drawerItem } from './useReferencesDrawer';

const sources = [
  { sourceId: 's1', kind: 'law', title: '民法典', articleNo: '第五百八十五条', text: '第五百八十五条：约定违约金', legalStatus: '已失效', url: 'javascript:alert(1)' },
  { sourceId: 's2', kind: 'material', title: '借款合同', text: '甲方向乙方借款', url: 'https://example.com/m' },
  { sourceId: 's3', kind: 'law', title: '劳动合同法', text: '劳动者' },
];

test('tabs by kind, sections in L, C, M order, cleaned excerpts, and only web links offered', () => {
  renderInApp(<ReferencesDrawer sources={sources} focus={null} onClose={vi.fn()} />);
  // the tab control draws each label twice (one copy only reserves its bold width)
  expect(screen.getAllByRole('tab').map((t) => t.textContent?.slice(0, 4))).toEqual(['全部 3', '法规 2', '材料 1']);
  const sections = screen.getAllByRole('region');
  expect(sections.map((s) => s.getAttribute('aria-label'))).toEqual(['法规', '材料']);
  expect(within(sections[0]).getByText('约定违约金')).toBeTruthy();
  expect(within(sections[0]).getByText('已失效')).toBeTruthy();
  const entries = screen.getAllByRole('button', { expanded: false });
  fireEvent.click(entries[0]);
  expect(screen.getByText('没有原文链接')).toBeTruthy();
  fireEvent.click(screen.getByText('借款合同'));
  expect(screen.getByRole('button', { name: '查看原文' })).toBeTruthy();
  fireEvent.click(screen.getAllByRole('tab')[2]);
  expect(screen.queryByText('民法典')).toBeNull();
});

test('without sources the drawer says so', () => {
  renderInApp(<ReferencesDrawer sources={[]} focus={null} onClose={vi.fn()} />);
  expect(screen.getByText('这条回答没有检索来源')).toBeTruthy();
});

test('the drawer serves the chosen item, else the last item with sources', () => {
  const ai = (id: string, n: number): DisplayItem => ({ kind: 'ai', id, messageId: id, body: '', sources: Array(n).fill({}), questions: [], validation: null, streaming: false, trace: null, elapsedSec: null });
  const items = [ai('a', 1), ai('b', 2), ai('c', 0)];
  expect(drawerItem(items, null)?.id).toBe('b');
  expect(drawerItem(items, 'a')?.id).toBe('a');
  expect(drawerItem(items, 'gone')?.id).toBe('b');
  expect(drawerItem([ai('c', 0)], null)).toBeNull();
});
