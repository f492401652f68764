import { afterEach, describe, expect, test, vi } from 'vitest';
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import type { CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { DocumentPage } from './DocumentPage';

const hidden = { hidden: true } as const;

interface ViewFields {
  status?: string;
  drafting?: { status: string; runId?: string | null; error?: { code: string } | null } | null;
  generatedBy?: string | null;
}

function view({ status = 'draft', drafting = { status: 'completed', runId: 'r1', error: null }, generatedBy = 'assembler' }: ViewFields = {}) {
  return {
    document: {
      id: 'd1',
      title: '民间借贷起诉状',
      form: 'complaint',
      stance: 'claimant',
      renderMode: 'elements',
      status,
      currentVersionNo: 2,
      version: 5,
    },
    version: { versionNo: 2, sections: [{ key: 'facts', title: '事实与理由', content: { kind: 'prose', text: '原告出借款项。' }, locked: false, generatedBy }] },
    drafting,
    template: { formLabel: '民事起诉状' },
  };
}

function fakeApi(answer: unknown) {
  const documents = {
    get: vi.fn(async () => answer),
    redraft: vi.fn(async () => undefined),
    changeStatus: vi.fn(async () => answer),
    patch: vi.fn(),
    patchSections: vi.fn(),
    revise: vi.fn(),
    convert: vi.fn(),
    restore: vi.fn(),
    versions: vi.fn(),
    diff: vi.fn(),
    markdown: vi.fn(),
  };
  const api = {
    main: { documents, documentTemplates: { get: vi.fn(async () => ({ definition: {} })) } },
    ai: { documents: { stopRun: vi.fn(), eventsUrl: () => 'http://127.0.0.1:1/events', eventsHeaders: () => ({}) } },
  };
  return { api: api as unknown as CloudApi, documents };
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function open(answer: unknown) {
  const fake = fakeApi(answer);
  const onBack = vi.fn();
  renderInApp(<DocumentPage api={fake.api} documentId="d1" onBack={onBack} />);
  return { ...fake, onBack };
}

describe('the document page', () => {
  test('the header reads stance, form, mode, version and status', async () => {
    open(view());
    expect(await screen.findByText('我方起诉 / 申请 · 民事起诉状 · 要素式 · 第 2 版')).toBeTruthy();
    expect(screen.getByText('草稿')).toBeTruthy();
    expect(screen.getByText('原告出借款项。')).toBeTruthy();
  });

  test('an untouched document shows the skeleton text, and 开始起草 starts without instructions', async () => {
    const { documents } = open(view({ drafting: null, generatedBy: null }));
    expect(await screen.findByText('模板骨架已建好，还没有起草。点「开始起草」由 AI 按案件材料与法条填写各节。')).toBeTruthy();
    expect(screen.queryByText('原告出借款项。')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '开始起草' }));
    await waitFor(() => expect(documents.redraft).toHaveBeenCalledWith('d1', { version: 5 }));
  });

  test.each<[string, string[], boolean]>([
    ['draft', ['标记为审核中'], true],
    ['reviewing', ['标记为已定稿', '退回草稿'], true],
    ['approved', ['标记为已出具', '标记为审核中'], false],
    ['issued', ['标记为已定稿'], false],
  ])('a %s document offers the moves %j, redraftable: %s', async (status, moves, redraftable) => {
    const { documents } = open(view({ status }));
    const redraft = await screen.findByRole('button', { name: '重新起草' });
    expect((redraft as HTMLButtonElement).disabled).toBe(!redraftable);
    expect(document.querySelector('[title="已定稿的文书不能重新起草，先退回草稿"]') !== null).toBe(!redraftable);
    fireEvent.click(screen.getByRole('button', { name: '更多操作' }));
    const menu = await screen.findByRole('menu', hidden);
    const items = within(menu).getAllByRole('menuitem', hidden).map((item) => item.textContent);
    // The moves come first, then the fixed items from 转为 on.
    expect(items.slice(0, moves.length + 2)).toEqual([...moves, '转为叙述式', '版本历史 · 2']);
    fireEvent.click(within(menu).getByText(moves[0]));
    const targets: Record<string, string> = { 标记为审核中: 'reviewing', 标记为已定稿: 'approved', 标记为已出具: 'issued' };
    const target = targets[moves[0]];
    await waitFor(() => expect(documents.changeStatus).toHaveBeenCalledWith('d1', { version: 5, status: target }));
  });

  test.each<[string, string, Record<string, unknown>]>([
    ['blank', '   ', { version: 5 }],
    ['given', '  语气更克制 ', { version: 5, instructions: '语气更克制' }],
  ])('the redraft dialog with a %s request sends it trimmed, or no instructions', async (_name, typed, body) => {
    const { documents } = open(view());
    fireEvent.click(await screen.findByRole('button', { name: '重新起草' }));
    const dialog = await screen.findByRole('dialog', { name: '重新起草' });
    fireEvent.change(within(dialog).getByRole('textbox'), { target: { value: typed } });
    fireEvent.click(within(dialog).getByRole('button', { name: '开始起草' }));
    await waitFor(() => expect(documents.redraft).toHaveBeenCalledWith('d1', body));
    expect(documents.redraft).toHaveBeenCalledTimes(1);
  });

  test('a document that failed earlier shows its label in the run status and no page error', async () => {
    open(view({ drafting: { status: 'failed', runId: 'r1', error: { code: 'LLM_TIMEOUT' } } }));
    const status = await screen.findByRole('status');
    expect(status.textContent).toBe('起草超时');
    expect(status.getAttribute('title')).toBe('LLM_TIMEOUT');
    expect(screen.queryByText(/起草失败（/)).toBeNull();
  });

  test('a running draft offers 停止 and says 起草中', async () => {
    // The drafting stream stays open until the page leaves.
    vi.stubGlobal('fetch', (_url: string, init?: RequestInit) => new Promise((_resolve, reject) => init?.signal?.addEventListener('abort', () => reject(new Error('aborted')))));
    open(view({ drafting: { status: 'running', runId: 'r1', error: null } }));
    expect(await screen.findByRole('button', { name: '停止' })).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe('起草中');
  });

  test('a failed load says 文书加载失败; the back button returns', async () => {
    const fake = fakeApi(view());
    fake.documents.get.mockRejectedValueOnce(new Error('down'));
    const onBack = vi.fn();
    renderInApp(<DocumentPage api={fake.api} documentId="d1" onBack={onBack} />);
    expect(await screen.findByText('文书加载失败')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '全部文书' }));
    expect(onBack).toHaveBeenCalled();
  });
});
