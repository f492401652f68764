import { describe, expect, test } from 'vitest';
import { INITIAL_RECORDING_SESSION, type CloudRecording, type RecordingSessionState } from './recordingTypes';
import { segmentChips, segmentLimitWarning, sessionSubLine, stripHeading } from './segmentStrip';

const recording = (fields: Partial<CloudRecording> = {}): CloudRecording => ({ id: 'r1', status: 'recording', matterId: null, ...fields });
const state = (fields: Partial<RecordingSessionState> = {}): RecordingSessionState => ({
  ...INITIAL_RECORDING_SESSION,
  phase: 'recording',
  recording: recording(),
  ...fields,
});

describe('segment chips', () => {
  test('labels and tones of each condition, the live chip last', () => {
    const chips = segmentChips(
      state({
        localCount: 7,
        segmentElapsed: 150,
        recording: recording({
          segmentSeconds: 300,
          segments: [
            { index: 1, status: 'ready' },
            { index: 2, status: 'transcribing' },
            { index: 3, status: 'extracting' },
            { index: 4, status: 'failed', error: { code: 'OCR_INPUT_REJECTED' } },
            { index: 5, status: 'failed' },
          ],
        }),
        uploads: { 5: { state: 'failed', error: '网络连接失败，请检查网络后重试' }, 6: { state: 'uploading' }, 7: { state: 'queued' } },
      }),
      true,
    );
    expect(chips.map(({ label, tone, retry }) => [label, tone, retry])).toEqual([
      ['第 1 段 · 已就绪', 'ok', false],
      ['第 2 段 · 转写中', 'busy', false],
      ['第 3 段 · 整理中', 'busy', false],
      ['第 4 段 · 失败 · 转写服务拒收：这段可能没有声音', 'bad', true],
      // A failed upload outranks what the server says of the segment.
      ['第 5 段 · 上传失败 · 网络连接失败，请检查网络后重试', 'bad', false],
      ['第 6 段 · 上传中', 'busy', false],
      ['第 7 段 · 等待上传', 'busy', false],
      ['第 8 段 · 录音中', 'live', false],
    ]);
    expect(chips[7]?.progress).toBe(0.5);
  });

  test.each([
    ['an upload failure without message', { uploads: { 1: { state: 'failed' as const } } }, '第 1 段 · 上传失败', 'bad'],
    ['uploaded, not yet registered', { uploads: { 1: { state: 'done' as const } } }, '第 1 段 · 录音中', 'muted'],
    ['known only by the local count', { localCount: 1 }, '第 1 段 · 录音中', 'muted'],
    ['a failure code of the worker', { recording: recording({ segments: [{ index: 1, status: 'failed', error: { code: 'INTAKE_WORKER_FAILED' } }] }) }, '第 1 段 · 失败 · 整理失败', 'bad'],
  ])('%s', (_name, fields, label, tone) => {
    const [chip] = segmentChips(state(fields), false);
    expect(chip).toMatchObject({ label, tone });
  });

  test('without the live chip the strip ends at the highest known segment; its progress never passes 1', () => {
    const known = state({ localCount: 1, uploads: { 3: { state: 'queued' } }, recording: recording({ segments: [{ index: 2, status: 'ready' }] }) });
    expect(segmentChips(known, false).map((chip) => chip.index)).toEqual([1, 2, 3]);
    const overdue = segmentChips(state({ segmentElapsed: 400, recording: recording({ segmentSeconds: 300 }) }), true);
    expect(overdue).toEqual([expect.objectContaining({ label: '第 1 段 · 录音中', progress: 1 })]);
  });
});

describe('session lines', () => {
  test.each([
    ['first segment', {}, '第 1 段 · 距自动切分 05:00'],
    ['after two segments, 2 min in', { localCount: 2, segmentElapsed: 120 }, '第 3 段 · 距自动切分 03:00'],
    ['the server knows more than this computer', { localCount: 1, recording: recording({ segments: [{ index: 3, status: 'ready' }] }) }, '第 4 段 · 距自动切分 05:00'],
    ['past the length', { segmentElapsed: 330, recording: recording({ segmentSeconds: 300 }) }, '第 1 段 · 距自动切分 00:00'],
    ['a supplement', { recording: recording({ matterId: 'm1', segmentSeconds: 6 }) }, '第 1 段 · 距自动切分 00:06 · 补充到已有案件'],
  ])('%s', (_name, fields, line) => {
    expect(sessionSubLine(state(fields))).toBe(line);
  });

  test.each([
    [94, 100, null],
    [95, 100, '已录 95 段，上限 100 段，请准备结束。'],
    [95, undefined, '已录 95 段，上限 100 段，请准备结束。'],
    [96, 120, '已录 96 段，上限 120 段，请准备结束。'],
  ])('%i segments, limit %s', (localCount, maxSegments, warning) => {
    expect(segmentLimitWarning(state({ localCount, recording: recording({ maxSegments }) }))).toBe(warning);
  });

  test.each([
    [300, '每 5 分钟一段，切下即上传转写'],
    [undefined, '每 5 分钟一段，切下即上传转写'],
    [6, '每 0 分钟一段，切下即上传转写'],
    [600, '每 10 分钟一段，切下即上传转写'],
  ])('strip heading for %s s', (segmentSeconds, heading) => {
    expect(stripHeading(state({ recording: recording({ segmentSeconds }) }))).toBe(heading);
  });
});
