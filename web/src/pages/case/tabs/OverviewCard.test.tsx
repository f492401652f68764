import { fireEvent, screen, waitFor } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { expect, test, vi } from 'vitest';
import { createOverviewStore } from '../../../features/overview/overviewStore';
import { renderInApp } from '../../../testing/render';
import { OverviewCard } from './OverviewCard';

const overview = {
  status: 'ready',
  version: 3,
  currentVersionNo: 2,
  inputHash: 'h',
  generatedAt: '2026-03-05T09:30:00',
  paragraphs: [
    { key: 'risks', sourceId: 'p-risk', title: '风险', text: '逾期风险[M2]', locked: false, sourceIds: [] },
    { key: 'summary', sourceId: 'p-sum', title: '案情摘要', text: '甲借给乙十万元[M1][M1#S2]。', locked: true, sourceIds: ['M1', 'M1#S2'] },
  ],
  issues: [{ id: 'i1', title: '借款是否交付', text: '双方争议' }],
  evidenceMap: [{ issueId: 'i1', anchors: ['M3#S2'], note: '转账记录[M3]' }],
  missingFacts: ['还款时间'],
};

test('the card: lead, issues with evidence, folded paragraphs, and an edit saved without markers by Ctrl+Enter', async () => {
  const patch = vi.fn(async (_m: string, body: { paragraphs: { id: string; text?: string }[] }) => ({
    ...overview,
    version: 4,
    paragraphs: overview.paragraphs.map((p) => (p.sourceId === body.paragraphs[0].id ? { ...p, text: body.paragraphs[0].text } : p)),
  }));
  const main = {
    matterOverview: vi.fn(async () => ({ overview, stale: true })),
    regenerateMatterOverview: vi.fn(),
    overview: { patch, restore: vi.fn(), versions: vi.fn(), markdown: vi.fn(), conclusions: { list: vi.fn(async () => []), remove: vi.fn() } },
  } as unknown as CloudApi['main'];
  const store = createOverviewStore({
    matterId: 'm-1',
    calls: main,
    toast: { warn: vi.fn(), error: vi.fn() },
    scan: { pendingCount: () => 2, uploadAll: vi.fn(), listStatuses: vi.fn(), reloadMaterials: vi.fn() },
  });
  await store.load(1);
  renderInApp(<OverviewCard store={store} main={main} matterId="m-1" caseTitle="甲诉乙" pendingCount={2} materialCount={1} analysingCount={0} materialBusy={false} onOpenMaterials={vi.fn()} />);

  expect(screen.getByText('材料已更新')).toBeTruthy();
  expect(screen.getByText('3月5日 09:30 生成')).toBeTruthy();
  expect(screen.getByRole('button', { name: '扫描 2 份新材料' })).toBeTruthy();
  expect(screen.getByText('甲借给乙十万元。')).toBeTruthy();
  expect(screen.getByText('引用 2 处')).toBeTruthy();
  expect(screen.getByText('争议焦点 1')).toBeTruthy();
  expect(screen.getByText('证据：材料 3 第 2 段 · 转账记录')).toBeTruthy();
  expect(screen.getByText('待补事实 1')).toBeTruthy();
  expect(screen.queryByText('逾期风险')).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: '展开 风险' }));
  expect(screen.getByText('逾期风险')).toBeTruthy();

  fireEvent.click(screen.getByRole('button', { name: '编辑案情摘要' }));
  const field = screen.getByRole('textbox', { name: '编辑案情摘要' }) as HTMLTextAreaElement;
  expect(field.value).toBe('甲借给乙十万元。');
  fireEvent.change(field, { target: { value: '甲借给乙二十万元。' } });
  fireEvent.keyDown(field, { key: 'Enter', ctrlKey: true });
  await waitFor(() => expect(screen.getByText('甲借给乙二十万元。')).toBeTruthy());
  expect(patch).toHaveBeenCalledWith('m-1', { version: 3, paragraphs: [{ id: 'p-sum', text: '甲借给乙二十万元。' }] });
  expect(screen.getAllByText('已锁定')).toHaveLength(1);
  store.dispose();
});
