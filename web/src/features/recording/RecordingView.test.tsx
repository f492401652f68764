import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import { renderInApp } from '../../testing/render';
import { emptyPage, fakeRecordingEngine, readyRecording } from '../../testing/recordingPageFakes';
import { RecordingView } from './RecordingView';
import type { CloudRecording, RecordingSessionState } from './recordingTypes';

function causeCalls() {
  return {
    caseCauses: vi.fn(async () => [] as unknown[]),
    caseCause: vi.fn(async () => ({})),
  };
}

function setup(initial: Partial<RecordingSessionState> = {}, calls = causeCalls(), listed: CloudRecording[] | Error = []) {
  const fake = fakeRecordingEngine(initial);
  const openCase = vi.fn();
  const pending = {
    list: vi.fn(async ({ status }: { status: string }) => {
      if (listed instanceof Error) throw listed;
      return emptyPage(listed.filter((recording) => recording.status === status));
    }),
    localRecordingIds: vi.fn(async () => [] as string[]),
    discard: vi.fn(async (_id: string) => {}),
  };
  const view = renderInApp(
    <RecordingView
      engine={fake.engine}
      session={fake.session}
      cases={[{ id: 'm1', name: '王五合同纠纷' }]}
      pending={pending}
      main={calls as unknown as CloudApi['main']}
      tracks={{}}
      openCase={openCase}
    />,
  );
  return { ...fake, openCase, pending, calls, view };
}

const ready = (fields: Partial<CloudRecording> = {}): Partial<RecordingSessionState> => ({ phase: 'ready', recordingId: 'rec-1', recording: readyRecording(fields) });

describe('the page of each phase', () => {
  test.each([
    ['idle', {}, '录音建案'],
    ['starting', { phase: 'starting' as const }, '正在准备…'],
    ['recording', { phase: 'recording' as const, recording: readyRecording({ status: 'recording' }) }, '结束录音'],
    ['uploading', { phase: 'uploading' as const, recording: readyRecording({ status: 'recording' }) }, '正在上传录音段，传完自动进入整理'],
    ['processing', { phase: 'processing' as const, recording: readyRecording({ status: 'processing' }) }, '只等最后一段的转写和一次整场合并，通常一两分钟'],
    ['failed', { phase: 'failed' as const, recording: readyRecording({ status: 'failed', error: { code: 'OCR_TIMEOUT' } }) }, '转写失败'],
    ['ready and confirmed', ready({ status: 'confirmed', result: { matterId: 'm7' } }), '这条录音已经建过案，不会再建第二个。'],
    ['ready', ready(), '核对并创建案件'],
  ])('%s', async (_name, initial, text) => {
    setup(initial);
    expect(await screen.findByText(text)).toBeTruthy();
  });

  test('leaving the view clears the error and keeps the recording', () => {
    const { engine, session, view } = setup({ phase: 'recording', error: '上传失败', recording: readyRecording({ status: 'recording' }) });
    view.unmount();
    expect(engine.clearError).toHaveBeenCalledTimes(1);
    expect(session.get()).toMatchObject({ phase: 'recording', error: null });
    expect(engine.reset).not.toHaveBeenCalled();
  });
});

describe('start page', () => {
  test('records or uploads into the chosen target', async () => {
    const { engine } = setup();
    expect(screen.getByText('首次接谈选这个：核对后一次建出案件、当事人、期限任务与材料。')).toBeTruthy();
    fireEvent.click(screen.getByRole('combobox', { name: '录进哪个案件' }));
    fireEvent.click(await screen.findByRole('option', { name: '补充到已有案件：王五合同纠纷' }));
    expect(screen.getByText('第二次接谈、电话沟通这类后续谈话选这个：转写整理后追加进该案件，不会建重复案件。')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '开始录音' }));
    expect(engine.start).toHaveBeenCalledWith('m1');
    const picker = screen.getByLabelText('选择录音文件') as HTMLInputElement;
    expect(picker.accept).toBe('audio/*,video/*');
    const file = new File(['x'], '接谈.m4a', { type: 'audio/mp4' });
    fireEvent.change(picker, { target: { files: [file] } });
    expect(engine.uploadFile).toHaveBeenCalledWith(file, 'm1');
  });

  test('pending rows open their recording; discard deletes it and loads the list again; its failure is a toast', async () => {
    const { engine, pending } = setup({}, causeCalls(), [
      { id: 'r1', status: 'ready', matterId: null, segmentCount: 2, createdAt: '2025-03-04T09:07:00' },
      { id: 'f1', status: 'failed', matterId: null, createdAt: '2025-03-04T09:07:00' },
    ]);
    const list = await screen.findByRole('region', { name: '待处理的录音' });
    expect(within(list).getByText('待核对 1 · 没结束 0')).toBeTruthy();
    expect(within(list).getByText('整理失败')).toBeTruthy();
    fireEvent.click(within(list).getByRole('button', { name: '去处理' }));
    expect(engine.open).toHaveBeenCalledWith('f1');
    expect(pending.list).toHaveBeenCalledTimes(3);
    await act(async () => fireEvent.click(within(list).getAllByRole('button', { name: '丢弃' })[0]!));
    expect(pending.discard).toHaveBeenCalledWith('r1');
    await waitFor(() => expect(pending.list).toHaveBeenCalledTimes(6));
    pending.discard.mockRejectedValueOnce(new Error('boom'));
    await act(async () => fireEvent.click(within(list).getAllByRole('button', { name: '丢弃' })[1]!));
    expect(await screen.findByText('丢弃失败')).toBeTruthy();
    expect(pending.list).toHaveBeenCalledTimes(6);
  });

  test.each([
    ['the stand-in has no recordings', new ApiError({ status: 503, code: 'INTAKE_RECORDING_UNAVAILABLE', message: '服务端尚未启用录音建案，稍后再来。' }), '服务端尚未启用录音建案，稍后再来。'],
    ['the list fails otherwise', new Error('boom'), '录音列表加载失败'],
  ])('%s', async (_name, failure, text) => {
    setup({}, causeCalls(), failure);
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole('region', { name: '待处理的录音' })).toBeNull();
  });
});
