import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';
import { renderInApp } from '../../testing/render';
import { fakeRecordingEngine, readyRecording } from '../../testing/recordingPageFakes';
import { RecordingFailure } from './RecordingFailure';
import { RecordingProcessing } from './RecordingProcessing';
import { RecordingSession } from './RecordingSession';
import type { CloudRecording, RecordingSessionState } from './recordingTypes';

const live = (fields: Partial<CloudRecording> = {}) => readyRecording({ status: 'recording', review: null, segments: [], ...fields });

describe('session page', () => {
  test('clock, sub-line, pause and resume, and stopping once', async () => {
    const { engine, session } = fakeRecordingEngine({ phase: 'recording', recording: live({ matterId: 'm1' }), elapsed: 3725, segmentElapsed: 65, localCount: 1 });
    let finish = () => {};
    engine.stopRecording.mockImplementation(() => new Promise<void>((resolve) => (finish = resolve)));
    renderInApp(<RecordingSession engine={engine} session={session} />);
    expect(screen.getByLabelText('录音时长').textContent).toBe('1:02:05');
    expect(screen.getByText('第 2 段 · 距自动切分 03:55 · 补充到已有案件')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '暂停' }));
    expect(engine.pause).toHaveBeenCalled();
    act(() => session.set((s) => ({ ...s, paused: true })));
    expect(screen.getByText('已暂停')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '继续' }));
    expect(engine.resume).toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: '结束录音' }));
    expect((screen.getByRole('button', { name: '结束录音' }) as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish());
    expect(engine.stopRecording).toHaveBeenCalledTimes(1);
    expect((screen.getByRole('button', { name: '结束录音' }) as HTMLButtonElement).disabled).toBe(false);
  });

  test.each([
    [94, undefined, null],
    [95, undefined, '已录 95 段，上限 100 段，请准备结束。'],
    [95, 100, '已录 95 段，上限 100 段，请准备结束。'],
  ])('%i segments with limit %s', (localCount, maxSegments, warning) => {
    const { engine, session } = fakeRecordingEngine({ phase: 'recording', recording: live({ maxSegments }), localCount });
    renderInApp(<RecordingSession engine={engine} session={session} />);
    expect(screen.queryByText(/请准备结束/)?.textContent ?? null).toBe(warning);
  });

  test('a segment the server failed is retried alone; the live segment shows its progress', () => {
    const { engine, session } = fakeRecordingEngine({
      phase: 'recording',
      localCount: 2,
      segmentElapsed: 150,
      recording: live({ segments: [{ index: 1, status: 'ready' }, { index: 2, status: 'failed', error: { code: 'OCR_INPUT_REJECTED' } }] }),
    });
    renderInApp(<RecordingSession engine={engine} session={session} />);
    const strip = screen.getByRole('region', { name: '录音段' });
    expect(within(strip).getByText('第 2 段 · 失败 · 转写服务拒收：这段可能没有声音')).toBeTruthy();
    expect(within(strip).getByText('第 3 段 · 录音中')).toBeTruthy();
    fireEvent.click(within(strip).getByRole('button', { name: '重试第 2 段' }));
    expect(engine.retry).toHaveBeenCalledWith(2);
  });

  test('the wave reads the level every 70 ms, and not while paused', () => {
    vi.useFakeTimers();
    const { engine, session } = fakeRecordingEngine({ phase: 'recording', recording: live() });
    engine.level.mockReturnValue(0.5);
    renderInApp(<RecordingSession engine={engine} session={session} />);
    const bars = () => [...screen.getByTestId('level-wave').children] as HTMLElement[];
    act(() => vi.advanceTimersByTime(69));
    expect(engine.level).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(engine.level).toHaveBeenCalledTimes(1);
    expect(bars()).toHaveLength(48);
    expect(bars().at(-1)?.style.height).toBe('100%');
    expect(bars().at(-2)?.style.height).toBe('4%');
    act(() => session.set((s) => ({ ...s, paused: true })));
    act(() => vi.advanceTimersByTime(700));
    expect(engine.level).toHaveBeenCalledTimes(1);
    expect(bars().at(-1)?.style.height).toBe('4%');
  });

  test('hints: the latest set stays when the recording loses them, a newer segment replaces them', () => {
    const hints = (asOfSegment: number, title: string) => ({ asOfSegment, missing: [{ title, why: '起诉需要' }], risks: [{ title: '诉讼时效', why: '借款已过两年' }] });
    const { engine, session } = fakeRecordingEngine({ phase: 'recording', recording: live() });
    renderInApp(<RecordingSession engine={engine} session={session} />);
    expect(screen.getByText('第一段整理完后出现')).toBeTruthy();
    expect(screen.getByText('服务端每整理完一段，就会列出还没问到的事实和目前看到的风险，帮你把话问全。')).toBeTruthy();
    act(() => session.set((s) => ({ ...s, recording: live({ hints: hints(1, '借款合同是否书面') }) })));
    expect(screen.getByText('截至第 1 段')).toBeTruthy();
    expect(within(screen.getByRole('list', { name: '还没问到' })).getByText('借款合同是否书面')).toBeTruthy();
    expect(within(screen.getByRole('list', { name: '目前看到的风险' })).getByText('借款已过两年')).toBeTruthy();
    act(() => session.set((s) => ({ ...s, recording: live({ hints: null }) })));
    expect(screen.getByText('借款合同是否书面')).toBeTruthy();
    act(() => session.set((s) => ({ ...s, recording: live({ hints: hints(2, '是否有转账记录') }) })));
    expect(screen.getByText('截至第 2 段')).toBeTruthy();
    expect(screen.queryByText('借款合同是否书面')).toBeNull();
  });
});

describe('processing page', () => {
  const uploading = (fields: Partial<RecordingSessionState> = {}) =>
    fakeRecordingEngine({ phase: 'uploading', recording: live(), localCount: 2, uploads: { 1: { state: 'done' }, 2: { state: 'uploading' } }, ...fields });

  test('while uploading: a spinner, no live chip; a failed upload offers the retry', () => {
    const { engine, session } = uploading();
    renderInApp(<RecordingProcessing engine={engine} session={session} />);
    expect(screen.getByText('上传中')).toBeTruthy();
    expect(screen.queryByRole('button', { name: '重试上传' })).toBeNull();
    expect(within(screen.getByRole('region', { name: '录音段' })).getAllByRole('listitem')).toHaveLength(2);
    act(() => session.set((s) => ({ ...s, uploads: { ...s.uploads, 2: { state: 'failed', error: null } }, error: '有录音段没传上去，重试后再结束' })));
    fireEvent.click(screen.getByRole('button', { name: '重试上传' }));
    expect(engine.retryUpload).toHaveBeenCalled();
    expect(screen.getByText('有录音段没传上去，重试后再结束')).toBeTruthy();
  });

  test('while processing: its own line; giving up discards, and a failed discard is a toast', async () => {
    const { engine, session } = uploading({ phase: 'processing' });
    engine.discard.mockRejectedValueOnce(new Error('boom'));
    renderInApp(<RecordingProcessing engine={engine} session={session} />);
    expect(screen.getByText('只等最后一段的转写和一次整场合并，通常一两分钟')).toBeTruthy();
    expect(screen.getByText('整理中')).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '放弃' })));
    expect(engine.discard).toHaveBeenCalled();
    expect(await screen.findByText('丢弃失败')).toBeTruthy();
  });
});

describe('failure page', () => {
  test.each([
    [{ code: 'OCR_INPUT_REJECTED', segmentIndex: 2 }, '转写服务拒收：这段可能没有声音', '重试第 2 段', 2, '转写失败多为录音没有声音或格式不支持，反复失败请检查录音文件。'],
    [{ code: 'AI_TIMEOUT' }, '整理失败', '重试整理', undefined, '整理失败可重试；反复失败录音仍会保留，稍后再来也行。'],
    [{ message: '合并失败' }, '合并失败', '重试整理', undefined, '整理失败可重试；反复失败录音仍会保留，稍后再来也行。'],
    [null, '处理失败', '重试整理', undefined, '整理失败可重试；反复失败录音仍会保留，稍后再来也行。'],
  ])('%j', (error: { code?: string; segmentIndex?: number; message?: string } | null, explanation, retry, segment, warning) => {
    const { engine, session } = fakeRecordingEngine({ phase: 'failed', recording: live({ status: 'failed', error }) });
    renderInApp(<RecordingFailure engine={engine} session={session} />);
    const shown = screen.getByText(explanation, { selector: 'span' });
    expect(shown.getAttribute('title')).toBe(error?.code ?? null);
    expect(screen.getByText(warning)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: retry }));
    expect(engine.retry).toHaveBeenCalledWith(segment);
    fireEvent.click(screen.getByRole('button', { name: '先放着，稍后再来' }));
    expect(engine.reset).toHaveBeenCalled();
  });
});
