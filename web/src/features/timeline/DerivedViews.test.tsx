import { expect, test, vi } from 'vitest';
import { fireEvent, screen } from '@testing-library/react';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { EvidenceMatrixView, PanoramaView } from './DerivedViews';

type Load = ReturnType<typeof vi.fn>;
const FAILED = '服务暂时不可用，请稍后再试';
const overview = { issues: [{ id: 'I1', title: '借贷关系是否成立' }], evidenceMap: [{ issueId: 'I1', anchors: ['M1'], note: '借条 [M1]' }] };

test.each([
  {
    name: 'the panorama',
    View: PanoramaView,
    mainOf: (load: Load) => ({ insights: { timeline: load } }),
    answer: { entries: [{ kind: 'material', refId: 'm-1', date: '2026-03-05', title: '借条.pdf' }] },
    shown: '借条.pdf',
    empty: '事件、任务、材料',
  },
  {
    name: 'the evidence matrix',
    View: EvidenceMatrixView,
    mainOf: (load: Load) => ({ matterOverview: load }),
    answer: { overview },
    shown: '1. 借贷关系是否成立',
    empty: '还没有争点',
  },
])('$name: a failed first load shows its error alone; 刷新 loads it', async ({ View, mainOf, answer, shown, empty }) => {
  const load = vi.fn().mockRejectedValueOnce(new ApiError({ status: 500, code: 'INTERNAL', message: FAILED })).mockResolvedValueOnce(answer);
  renderInApp(<View main={mainOf(load) as unknown as CloudApi['main']} matterId="m-1" />);
  expect(await screen.findByText(FAILED)).toBeTruthy();
  expect(screen.queryByText('加载中…')).toBeNull();
  expect(screen.queryByText(empty, { exact: false })).toBeNull();

  fireEvent.click(screen.getByRole('button', { name: '刷新' }));
  expect(await screen.findByText(shown)).toBeTruthy();
  expect(screen.queryByText(FAILED)).toBeNull();
});
