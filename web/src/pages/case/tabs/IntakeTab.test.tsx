import { StrictMode } from 'react';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { describe, expect, test, vi } from 'vitest';
import { fakeDictation } from '../../../testing/fakeDictation';
import { renderInApp } from '../../../testing/render';
import type { CaseController } from '../caseController';
import { IntakeTab } from './IntakeTab';

const candidate = (n: number) => ({ itemKey: `k${n}`, eventCode: null, occurredAt: '2025-03-0' + n, payload: {}, evidence: [{ quote: `第${n}句` }] });

function draft(fields: Record<string, unknown> = {}) {
  return { id: 'd-1', createdAt: '2026-03-05T10:00:00Z', version: 1, status: 'draft', sourceType: 'manual', sourceText: '案情原文全文', extracted: null, candidates: [], ...fields };
}

function setup(fields: Partial<Record<string, unknown>> = {}) {
  const calls = {
    list: vi.fn(async () => ({ records: [draft({ id: 'd-old', createdAt: '2026-03-01T10:00:00Z', status: 'confirmed' }), draft()], total: 2 })),
    create: vi.fn(async () => ({ id: 'd-new' })),
    get: vi.fn(async (_m: string, id: string) => draft({ id })),
    extract: vi.fn(async () => draft({ version: 2, extracted: {}, candidates: [candidate(1), candidate(2), candidate(3)] })),
    patch: vi.fn(async (_m: string, _d: string, body: { candidates: unknown[] }) => draft({ version: 3, extracted: {}, candidates: body.candidates })),
    preview: vi.fn(async () => ({ version: 2, previewToken: 'tok', summary: { entries: [{ action: 'create', title: '举证期限届满', dueAt: '2025-04-01', note: '法定' }, { action: 'cancel', title: '旧期限', dueAt: null }] } })),
    confirm: vi.fn(async () => draft({ status: 'confirmed', extracted: {} })),
    discard: vi.fn(async () => draft({ status: 'discarded' })),
    fromChat: vi.fn(),
    ...fields,
  };
  const uploadAndRecognize = vi.fn(async () => ({ text: '' }));
  const main = { intakeDrafts: calls, files: {} } as unknown as CloudApi['main'];
  const controller = { matterId: 'm-1', reload: vi.fn(async () => {}), notifySnapshotChanged: vi.fn() } as unknown as CaseController;
  return { calls, main, controller, uploadAndRecognize };
}

describe('intake tab', () => {
  test('a fresh draft is extracted exactly once under StrictMode, and previewed', async () => {
    const { calls, main, controller } = setup();
    renderInApp(
      <StrictMode>
        <IntakeTab controller={controller} track={null} main={main} draftId="d-1" />
      </StrictMode>,
    );
    expect(await screen.findByText('抽取到 3 条候选事件')).toBeTruthy();
    expect(calls.extract).toHaveBeenCalledTimes(1);
    expect(calls.extract).toHaveBeenCalledWith('m-1', 'd-1', 1);
    fireEvent.click(screen.getByRole('button', { name: '预览期限' }));
    const preview = within(await screen.findByRole('region', { name: '期限预览' }));
    expect(preview.getByText('确认后将产生的变化 · 1 项新增期限')).toBeTruthy();
    expect(preview.getByText('4月1日 · 法定')).toBeTruthy();
    expect(preview.getByText('日期待定')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '删除候选' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '确认建档' }));
    expect(await screen.findByText('该草稿已确认')).toBeTruthy();
    expect(calls.confirm).toHaveBeenCalledWith('m-1', 'd-1', { version: 2, previewToken: 'tok' });
    expect(await screen.findByText('已建档 · 新增 1 项期限')).toBeTruthy();
    expect(controller.notifySnapshotChanged).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button', { name: '放弃本次草稿' })).toBeNull();
  });

  test('EVIDENCE_INVALID on candidates.2 marks the third card; removing a candidate clears it', async () => {
    const { calls, main, controller } = setup({
      preview: vi.fn(async () => Promise.reject(new ApiError({ status: 422, code: 'EVIDENCE_INVALID', message: '原文依据不符', field: 'candidates.2.evidence' }))),
    });
    renderInApp(<IntakeTab controller={controller} track={null} main={main} draftId="d-1" />);
    await screen.findByText('抽取到 3 条候选事件');
    fireEvent.click(screen.getByRole('button', { name: '预览期限' }));
    await waitFor(() => expect(document.querySelectorAll('[data-invalid="true"]')).toHaveLength(1));
    const cards = document.querySelectorAll('.candidate-card');
    expect(cards[2].getAttribute('data-invalid')).toBe('true');
    expect(within(cards[2] as HTMLElement).getByText('原文依据无法匹配，请删除该候选后再预览')).toBeTruthy();
    fireEvent.click(within(cards[0] as HTMLElement).getByRole('button', { name: '删除候选' }));
    expect(await screen.findByText('抽取到 2 条候选事件')).toBeTruthy();
    expect(calls.patch).toHaveBeenCalledWith('m-1', 'd-1', { version: 2, candidates: [candidate(2), candidate(3)] });
    expect(document.querySelectorAll('[data-invalid="true"]')).toHaveLength(0);
  });

  test('a new draft state drops the held preview', async () => {
    const { main, controller } = setup();
    renderInApp(<IntakeTab controller={controller} track={null} main={main} draftId="d-1" />);
    await screen.findByText('抽取到 3 条候选事件');
    fireEvent.click(screen.getByRole('button', { name: '预览期限' }));
    await screen.findByRole('region', { name: '期限预览' });
    fireEvent.click(screen.getByRole('button', { name: '返回修改' }));
    fireEvent.click(screen.getByRole('button', { name: '重新抽取' }));
    fireEvent.click(await screen.findByRole('button', { name: '预览期限' }));
    await screen.findByRole('region', { name: '期限预览' });
    fireEvent.click(screen.getByRole('button', { name: '返回修改' }));
    expect(screen.queryByRole('region', { name: '期限预览' })).toBeNull();
  });

  test('an unmodelled track explains itself and offers no retry', async () => {
    const { main, controller } = setup({
      extract: vi.fn(async () => Promise.reject(new ApiError({ status: 422, code: 'TRACK_UNSUPPORTED', message: '未建模' }))),
    });
    renderInApp(<IntakeTab controller={controller} track={null} main={main} draftId="d-1" />);
    expect(await screen.findByText('这条程序线服务端还没建模')).toBeTruthy();
    expect(screen.getAllByRole('button', { name: '重新抽取' }).every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
  });

  test('the list: newest first, and a dictated narrative becomes a draft that opens', async () => {
    const { calls, main, controller } = setup();
    const voice = fakeDictation();
    renderInApp(<IntakeTab controller={controller} track={null} main={main} draftId={null} dictate={voice.dictate} />);
    const rows = within(await screen.findByRole('list', { name: '草稿列表' })).getAllByRole('button');
    expect(rows.map((row) => row.textContent)).toEqual([expect.stringContaining('待确认'), expect.stringContaining('已确认')]);
    fireEvent.click(screen.getByRole('button', { name: '口述案情建档' }));
    expect(voice.calls.start).toHaveBeenCalled();
    voice.hear('张三诉李四借款纠纷');
    expect(await screen.findByText('抽取到 3 条候选事件')).toBeTruthy();
    expect(calls.create).toHaveBeenCalledWith('m-1', { sourceText: '张三诉李四借款纠纷' });
    expect(calls.get).toHaveBeenCalledWith('m-1', 'd-new');
  });
});
