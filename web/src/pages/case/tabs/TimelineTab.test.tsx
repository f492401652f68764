import { describe, expect, test, vi } from 'vitest';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { useStore } from '../../../shared/store';
import type { TrackMap } from '../../../shared/tracks';
import { caseItem, fakeCaseCalls, fakeCaseDeps, matterAnswer } from '../../../testing/caseFakes';
import { renderInApp } from '../../../testing/render';
import { civilTimelineTrack } from '../../../testing/timelineFakes';
import { createCaseController, type CaseController } from '../caseController';
import { deriveCase } from '../caseDerived';
import { TimelineTab } from './TimelineTab';

const panoramaOnly = { insights: { timeline: async () => ({ entries: [{ kind: 'event', refId: 'e-1', date: '2026-03-05', title: '法院立案' }] }) } } as unknown as CloudApi['main'];

// Under happy-dom, tabster marks a dialog aria-hidden once focus moves back to the page (Chromium keeps it in
// the dialog), so queries inside the recording dialog include hidden elements.
function Harness({ controller, onDialogChange }: { controller: CaseController; onDialogChange: (open: boolean) => void }) {
  const state = useStore(controller.state, (s) => s);
  return <TimelineTab controller={controller} main={panoramaOnly} derived={deriveCase(state)} onDialogChange={onDialogChange} />;
}

const events = [
  { id: 'e-1', type: 'case_filed', occurredAt: '2026-03-05', revokedAt: null },
  { id: 'e-2', type: 'hearing_scheduled', occurredAt: '2026-04-01', payload: { court: '朝阳法院', remote: true }, revokedAt: '2026-04-02T08:00:00Z' },
];

async function showTab({ tracks = { 'civil:plaintiff': civilTimelineTrack } as TrackMap, listed = events, stage = 'hearing.first_instance' } = {}) {
  const main = fakeCaseCalls(matterAnswer({}, [{ sequence: 1, stage }]));
  main.listEvents.mockImplementation(async () => ({ records: listed, total: listed.length }));
  const { deps, notify } = fakeCaseDeps({ main, tracks, item: caseItem() });
  let uuid = 0;
  deps.newUuid = () => `uuid-${++uuid}`;
  const controller = createCaseController(deps);
  const onDialogChange = vi.fn();
  renderInApp(<Harness controller={controller} onDialogChange={onDialogChange} />);
  await act(async () => controller.open());
  return { controller, main, notify, onDialogChange };
}

describe('the event list', () => {
  test('rows in the service order: date, revoke or 已撤销, name and payload lines', async () => {
    await showTab();
    expect(await screen.findByRole('heading', { name: '案件事件 · 2' })).toBeTruthy();
    const rows = screen.getAllByRole('listitem');
    expect(within(rows[0]).getByText('3月5日')).toBeTruthy();
    expect(within(rows[0]).getByRole('heading', { name: '法院立案' })).toBeTruthy();
    expect(within(rows[0]).getByRole('button', { name: '撤销' })).toBeTruthy();
    expect(within(rows[1]).getByText('已撤销')).toBeTruthy();
    expect(within(rows[1]).queryByRole('button', { name: '撤销' })).toBeNull();
    expect(rows[1].textContent).toContain('法院：朝阳法院');
    expect(rows[1].textContent).toContain('线上开庭：true');
  });

  test.each([
    ['a track that is not modelled', { 'civil:plaintiff': null }, '程序线尚未建模，暂不能记录事件'],
    ['a track that could not load', {}, '轨道信息不可用，暂不能记录事件'],
  ])('%s replaces the record button', async (_case, tracks, text) => {
    await showTab({ tracks: tracks as TrackMap, listed: [] });
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole('button', { name: '记录事件' })).toBeNull();
    expect(screen.getByText('还没有记录事件。点「记录事件」，期限会按办案轨道自动推导。')).toBeTruthy();
  });

  test('the view switch starts at 案件事件; a derived view replaces the event list', async () => {
    await showTab();
    const views = screen.getByRole('radiogroup', { name: '时间线视图' });
    expect(within(views).getAllByRole('radio').map((r) => r.textContent)).toEqual(['案件事件', '全景', '关系图', '证据矩阵', 'AI 画像']);
    fireEvent.click(within(views).getByRole('radio', { name: '全景' }));
    expect(await screen.findByRole('heading', { name: '全景时间线 · 1' })).toBeTruthy();
    expect(screen.queryByRole('heading', { name: /案件事件/ })).toBeNull();
  });
});

describe('recording', () => {
  test('a quick pick without payload records with a fresh request id, toasts the new deadlines and closes', async () => {
    const { main, notify, onDialogChange } = await showTab();
    main.recordEvent.mockResolvedValue({ outcome: { summary: { entries: [{ action: 'create' }, { action: 'create' }, { action: 'update' }] } } });
    fireEvent.click(await screen.findByRole('button', { name: '记录事件' }));
    expect(onDialogChange).toHaveBeenLastCalledWith(true);
    const dialog = await screen.findByRole('dialog', { name: '记录事件', hidden: true });
    const submit = within(dialog).getByRole('button', { name: '记录事件', hidden: true }) as HTMLButtonElement;
    expect(submit.disabled).toBe(true);
    const picks = within(dialog).getByRole('group', { name: '常用事件', hidden: true });
    expect(within(picks).getAllByRole('button', { hidden: true }).map((b) => b.textContent)).toEqual(['法院立案', '收到开庭传票']);
    fireEvent.click(within(picks).getByRole('button', { name: '法院立案', hidden: true }));
    expect(within(picks).getByRole('button', { name: '法院立案', hidden: true }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(submit);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const [matterId, body] = main.recordEvent.mock.calls[0] as unknown as [string, Record<string, unknown>];
    expect(matterId).toBe('m-1');
    expect(body).toEqual({ type: 'case_filed', occurredAt: expect.stringMatching(/^\d{4}-\d{2}-\d{2}$/), requestId: 'uuid-1' });
    expect(notify).toHaveBeenCalledWith('已记录 · 新增 2 项期限');
    expect(onDialogChange).toHaveBeenLastCalledWith(false);
  });

  test('an untouched required switch blocks; switched off it passes; empty optional fields send nothing', async () => {
    const { main } = await showTab();
    fireEvent.click(await screen.findByRole('button', { name: '记录事件' }));
    const dialog = await screen.findByRole('dialog', { name: '记录事件', hidden: true });
    fireEvent.click(within(dialog).getByRole('button', { name: '收到开庭传票', hidden: true }));
    expect(within(dialog).getByText('按 开庭日期 记录；适用程序＝简易程序 时适用简易程序')).toBeTruthy();
    const submit = within(dialog).getByRole('button', { name: '记录事件', hidden: true });
    fireEvent.click(submit);
    expect(await within(dialog).findByText('请填写「线上开庭」')).toBeTruthy();
    expect(main.recordEvent).not.toHaveBeenCalled();

    const remote = within(dialog).getByRole('switch', { hidden: true });
    fireEvent.click(remote);
    fireEvent.click(remote);
    fireEvent.change(within(dialog).getAllByPlaceholderText('选填')[0], { target: { value: '   ' } });
    fireEvent.click(submit);
    await waitFor(() => expect(main.recordEvent).toHaveBeenCalledTimes(1));
    expect((main.recordEvent.mock.calls[0] as unknown[])[1]).toMatchObject({ type: 'hearing_scheduled', payload: { remote: false } });
  });

  test('choosing another type clears the values and the error; a failed record keeps the dialog with the message', async () => {
    const { main, notify } = await showTab();
    main.recordEvent.mockRejectedValue(new ApiError({ message: '事件类型不属于本案程序线', status: 400, code: 'VALIDATION_FAILED' }));
    fireEvent.click(await screen.findByRole('button', { name: '记录事件' }));
    const dialog = await screen.findByRole('dialog', { name: '记录事件', hidden: true });
    fireEvent.click(within(dialog).getByRole('button', { name: '收到开庭传票', hidden: true }));
    fireEvent.click(within(dialog).getByRole('button', { name: '记录事件', hidden: true }));
    expect(await within(dialog).findByText('请填写「线上开庭」')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '法院立案', hidden: true }));
    expect(within(dialog).queryByText('请填写「线上开庭」')).toBeNull();
    expect(within(dialog).queryByRole('switch', { hidden: true })).toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: '记录事件', hidden: true }));
    expect(await within(dialog).findByText('事件类型不属于本案程序线')).toBeTruthy();
    expect(await within(dialog).findByRole('button', { name: '记录事件', hidden: true })).toBeTruthy();
    expect(dialog.isConnected).toBe(true);
    expect(notify).not.toHaveBeenCalled();
  });
});

describe('revoking', () => {
  test('confirm names the event; the toast counts cancelled deadlines; the list reloads', async () => {
    const { main, notify } = await showTab();
    main.revokeEvent.mockResolvedValue({ summary: { entries: [{ action: 'cancel' }, { action: 'update' }, { action: 'cancel' }] } });
    const rows = await screen.findAllByRole('listitem');
    fireEvent.click(within(rows[0]).getByRole('button', { name: '撤销' }));
    const dialog = await screen.findByRole('alertdialog', { name: '撤销这条事件？', hidden: true });
    expect(within(dialog).getByText('3月5日 · 法院立案')).toBeTruthy();
    await waitFor(() => expect(document.activeElement?.textContent).toBe('撤销事件'), { timeout: 1000 });
    const calls = main.listEvents.mock.calls.length;
    fireEvent.click(within(dialog).getByRole('button', { name: '撤销事件', hidden: true }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(main.revokeEvent).toHaveBeenCalledWith('m-1', 'e-1');
    expect(notify).toHaveBeenCalledWith('已撤销 · 撤回 2 项期限');
    expect(main.listEvents.mock.calls.length).toBeGreaterThan(calls);
  });

  test('a failed revoke stays open with the message', async () => {
    const { main } = await showTab();
    main.revokeEvent.mockRejectedValue(new ApiError({ message: '事件已撤销', status: 409, code: 'CONFLICT' }));
    const rows = await screen.findAllByRole('listitem');
    fireEvent.click(within(rows[0]).getByRole('button', { name: '撤销' }));
    const dialog = await screen.findByRole('alertdialog', { hidden: true });
    fireEvent.click(within(dialog).getByRole('button', { name: '撤销事件', hidden: true }));
    expect(await within(dialog).findByText('事件已撤销')).toBeTruthy();
    // The message can show a moment before the button drops its busy label.
    expect(await within(dialog).findByRole('button', { name: '撤销事件', hidden: true })).toBeTruthy();
  });
});
