import { describe, expect, test, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { ApiError, type CloudApi, type WorkspaceRecord } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { DocumentsTab } from './DocumentsTab';
import { documentRowBadge } from './documentRows';

const hidden = { hidden: true } as const;

describe('row badges', () => {
  test.each([
    ['requested drafting whatever the status', { status: 'approved', draftingStatus: 'requested' }, '起草中', 'accent'],
    ['running drafting', { status: 'draft', draftingStatus: 'running' }, '起草中', 'accent'],
    ['failed drafting', { status: 'reviewing', draftingStatus: 'failed' }, '起草失败', 'bad'],
    ['a draft', { status: 'draft', draftingStatus: 'completed' }, '草稿', 'default'],
    ['an issued document', { status: 'issued', draftingStatus: null }, '已出具', 'good'],
    ['an unknown status', { status: 'archived', draftingStatus: null }, '草稿', 'default'],
  ])('%s', (_name, row, label, variant) => {
    expect(documentRowBadge(row)).toEqual({ label, variant });
  });
});

function fakeApi(records: unknown[]) {
  const documents = {
    list: vi.fn(async () => ({ records, total: records.length })),
    remove: vi.fn(async () => undefined),
    create: vi.fn(),
  };
  const contractReviews = { create: vi.fn(async () => ({ workspace: { id: 'w9', title: '房屋租赁合同', kind: 'contract-review' } })) };
  const workspaces = { attach: vi.fn(async () => ({ matter: { id: 'm1' } })) };
  return { api: { main: { documents, documentTemplates: {}, contractReviews, files: {}, workspaces } } as unknown as CloudApi, documents, contractReviews, workspaces };
}

const row = { id: 'd1', title: '起诉状/初稿', stance: 'claimant', form: 'complaint', currentVersionNo: 3, status: 'reviewing', draftingStatus: 'completed', updatedAt: '2026-03-02T09:30:00+08:00' };

function show(records: unknown[]) {
  const fake = fakeApi(records);
  renderInApp(
    <DocumentsTab api={fake.api} container={{ type: 'matter', id: 'm1' }} caseType="civil" caseRole="plaintiff" causeCode={null} onOpenWorkspace={vi.fn()} />,
  );
  return fake;
}

describe('the documents tab', () => {
  test('lists the container’s documents with their line and badge', async () => {
    const { documents } = show([row]);
    expect(await screen.findByText('起诉状/初稿')).toBeTruthy();
    expect(documents.list).toHaveBeenCalledWith({ containerType: 'matter', containerId: 'm1', current: 1, pageSize: 100 });
    expect(screen.getByText('文书 · 1')).toBeTruthy();
    expect(screen.getByText('我方起诉 / 申请 · 起诉状 · 第 3 版')).toBeTruthy();
    expect(screen.getByText('审核中')).toBeTruthy();
  });

  test('an empty list explains where documents come from', async () => {
    show([]);
    expect(await screen.findByText('还没有文书。从模板库选一份，AI 会按本案材料与法条起草，各节可核对后再用。')).toBeTruthy();
  });

  test('delete asks first; a refused delete keeps the row and says why', async () => {
    const { documents } = show([row]);
    fireEvent.click(await screen.findByRole('button', { name: '删除文书' }));
    const dialog = await screen.findByRole('alertdialog', hidden);
    expect(within(dialog).getByText('删除「起诉状/初稿」？')).toBeTruthy();
    expect(within(dialog).getByText('文书及其全部版本一并删除，不可恢复。')).toBeTruthy();
    documents.remove.mockRejectedValueOnce(new ApiError({ status: 409, code: 'CONFLICT', message: '文书正在起草，稍后再删' }));
    fireEvent.click(within(dialog).getByRole('button', { name: '删除', ...hidden }));
    expect(await screen.findByText('文书正在起草，稍后再删')).toBeTruthy();
    expect(screen.getByText('起诉状/初稿')).toBeTruthy();
    // The message shows above the list while the dialog may still be closing and hiding the page.
    fireEvent.click(await screen.findByRole('button', { name: '删除文书' }));
    fireEvent.click(within(await screen.findByRole('alertdialog', hidden)).getByRole('button', { name: '删除', ...hidden }));
    await waitFor(() => expect(screen.queryByText('起诉状/初稿')).toBeNull());
    expect(documents.remove).toHaveBeenCalledTimes(2);
  });

  test.each<[string, { type: 'matter'; id: string }, boolean, boolean]>([
    ['from a case the review goes into the case', { type: 'matter', id: 'm1' }, true, false],
    ['a refused attach still opens the review and says so', { type: 'matter', id: 'm1' }, false, true],
  ])('审查合同: %s', async (_name, container, attaches, warned) => {
    const fake = fakeApi([]);
    const onOpenWorkspace = vi.fn();
    // Opening the workspace leaves the tab, as the case page does.
    function Host() {
      const [left, setLeft] = useState(false);
      if (left) return <p>工作区</p>;
      const open = (workspace: WorkspaceRecord) => {
        onOpenWorkspace(workspace);
        setLeft(true);
      };
      return <DocumentsTab api={fake.api} container={container} caseType="civil" caseRole="plaintiff" causeCode={null} onOpenWorkspace={open} />;
    }
    renderInApp(<Host />);
    if (!attaches) fake.workspaces.attach.mockRejectedValueOnce(new ApiError({ status: 409, code: 'WORKSPACE_READ_ONLY', message: '只读' }));
    fireEvent.click(await screen.findByRole('button', { name: '审查合同' }));
    const dialog = await screen.findByRole('dialog', { name: '发起合同审查', ...hidden });
    fireEvent.click(within(dialog).getByRole('radio', { name: '粘贴文本', ...hidden }));
    fireEvent.change(within(dialog).getByPlaceholderText('把合同正文粘贴进来'), { target: { value: '房屋租赁合同\n第一条 租金' } });
    fireEvent.click(within(dialog).getByRole('button', { name: '开始审查', ...hidden }));
    await waitFor(() => expect(onOpenWorkspace).toHaveBeenCalledWith(expect.objectContaining({ id: 'w9' })));
    expect(screen.getByText('工作区')).toBeTruthy();
    expect(fake.workspaces.attach).toHaveBeenCalledWith('w9', { matterId: 'm1' });
    expect(screen.queryByText('审查已发起，但归入本案失败') !== null).toBe(warned);
  });

  test('a workspace offers no 审查合同 of its own, only drafting', async () => {
    const fake = fakeApi([]);
    renderInApp(<DocumentsTab api={fake.api} container={{ type: 'workspace', id: 'w1' }} caseType={null} caseRole={null} causeCode={null} onOpenWorkspace={vi.fn()} />);
    expect(await screen.findByRole('button', { name: '起草文书' })).toBeTruthy();
    expect(screen.queryByRole('button', { name: '审查合同' })).toBeNull();
  });

  test('a failed list says 文书列表加载失败', async () => {
    const fake = fakeApi([]);
    fake.documents.list.mockRejectedValueOnce(new Error('down'));
    renderInApp(<DocumentsTab api={fake.api} container={{ type: 'workspace', id: 'w1' }} caseType={null} caseRole={null} causeCode={null} onOpenWorkspace={vi.fn()} />);
    expect(await screen.findByText('文书列表加载失败')).toBeTruthy();
  });
});
