// @vitest-environment node
// Node's Blob survives IndexedDB's structured clone, so the engine runs against a real chunk store here.
import { describe, expect, test, vi } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import { RECORDING_ID, apiError, deferred, engineWith } from '../../testing/recordingEngineFakes';
import { POLL_MS, CLOCK_MS, TEXTS } from './recordingEngine';
import type { CloudRecording } from './recordingTypes';

const SEGMENT_TOO_LARGE = '录音段超过 20MB，请缩短切段周期';
const uploadStates = (uploads: Record<number, { state: string }>) =>
  Object.fromEntries(Object.entries(uploads).map(([index, upload]) => [index, upload.state]));

async function recording(target: string | null = null) {
  const world = engineWith();
  await world.engine.start(target);
  return world;
}

describe('starting a recording', () => {
  test('creates the cloud recording, applies its limits and runs the clock and polling', async () => {
    const { engine, state, cloud, recorder, timers } = await recording('matter-1');
    expect(cloud.calls.create).toHaveBeenCalledWith({ matterId: 'matter-1' });
    expect(recorder.recorder.setLimits).toHaveBeenCalledWith(6, 4);
    expect(state.get()).toMatchObject({ phase: 'recording', recordingId: RECORDING_ID, error: null });

    recorder.recorder.elapsedSeconds = 75;
    recorder.recorder.segmentElapsedSeconds = 3;
    timers.fire(CLOCK_MS);
    expect([state.get().elapsed, state.get().segmentElapsed]).toEqual([75, 3]);
    recorder.level(0.4);
    expect(engine.level()).toBe(0.4);

    engine.pause();
    expect([recorder.recorder.pause.mock.calls.length, state.get().paused]).toEqual([1, true]);
    engine.resume();
    expect([recorder.recorder.resume.mock.calls.length, state.get().paused]).toEqual([1, false]);
    expect(timers.count(POLL_MS)).toBe(1);
  });

  test('keeps chunks that arrive before the cloud recording exists and stores them once it does', async () => {
    const world = engineWith();
    const created = deferred<CloudRecording>();
    world.cloud.calls.create.mockImplementationOnce(() => created.promise);
    const starting = world.engine.start(null);
    await vi.waitFor(() => expect(world.cloud.calls.create).toHaveBeenCalled());
    world.recorder.chunk(1, 1, 'header');
    world.recorder.chunk(1, 2, 'more');
    created.resolve({ id: RECORDING_ID, status: 'recording', matterId: null, segmentSeconds: 300, maxSegments: 100 });
    await starting;
    world.recorder.chunk(1, 3, 'after');
    await vi.waitFor(async () => expect((await world.chunks.chunks(RECORDING_ID)).map((c) => c.key)).toHaveLength(3));
    expect(await (await world.chunks.rebuildSegment(RECORDING_ID, 1))?.text()).toBe('headermoreafter');
  });

  test.each([
    ['a cloud refusal shows its message', () => apiError('INTAKE_RECORDING_UNAVAILABLE', 503), '服务端拒绝：INTAKE_RECORDING_UNAVAILABLE'],
    ['an unreadable failure shows the fallback', () => new Error('boom'), TEXTS.startFailed],
  ])('%s, stops the recorder and returns to idle', async (_name, failure, text) => {
    const world = engineWith();
    world.cloud.calls.create.mockRejectedValueOnce(failure());
    world.recorder.chunk(1, 1, 'lost');
    await world.engine.start(null);
    expect(world.state.get()).toMatchObject({ phase: 'idle', error: text, recordingId: null });
    expect(world.recorder.recorder.stop).toHaveBeenCalledTimes(1);
    // The segment the recorder gave up on stopping is not queued for anything.
    expect(world.state.get().uploads).toEqual({});
    expect(world.timers.count(POLL_MS) + world.timers.count(CLOCK_MS)).toBe(0);
  });

  test('a second start while one runs does nothing', async () => {
    const { engine, cloud } = await recording();
    await engine.start(null);
    await engine.uploadFile(new File(['x'], 'a.mp3', { type: 'audio/mpeg' }), null);
    await engine.open('other');
    expect(cloud.calls.create).toHaveBeenCalledTimes(1);
    expect(cloud.calls.get).not.toHaveBeenCalled();
  });
});

describe('the upload queue and finishing', () => {
  test('a failed segment holds the later ones back; finishing says so; retrying sends them in order and finishes', async () => {
    const { engine, state, cloud, store, recorder, chunks } = await recording();
    recorder.chunk(1, 1, 'c11');
    recorder.cut();
    await vi.waitFor(() => expect(state.get().uploads[1]?.state).toBe('done'));
    expect(store.names()).toEqual(['rec-5f3c2a1e-01.mp4']);
    expect(cloud.registered).toEqual([{ id: RECORDING_ID, index: 1, fileId: 'file-rec-5f3c2a1e-01.mp4', durationSeconds: 6 }]);

    store.setDown(true);
    recorder.chunk(2, 1, 'c21');
    recorder.cut();
    await vi.waitFor(() => expect(state.get().uploads[2]?.state).toBe('failed'));
    expect(state.get().uploads[2].error).toBe('网络连接失败，请检查网络后重试');
    // A new segment runs the queue again: segment 2 is tried first, and segment 3 waits behind it.
    recorder.cut();
    await vi.waitFor(() => expect(uploadStates(state.get().uploads)).toEqual({ 1: 'done', 2: 'failed', 3: 'queued' }));
    expect(store.uploadSegment).toHaveBeenCalledTimes(3);

    await engine.stopRecording();
    expect(state.get()).toMatchObject({ phase: 'uploading', error: TEXTS.notAllUploaded, localCount: 4 });
    expect(cloud.finished).toEqual([]);
    expect(await chunks.segmentIndexes(RECORDING_ID)).toEqual([2]);

    store.setDown(false);
    await engine.retryUpload();
    expect(cloud.registered.map((r) => r.index)).toEqual([1, 2, 3, 4]);
    expect(cloud.finished).toEqual([4]);
    expect(state.get()).toMatchObject({ phase: 'processing', error: null });
    expect(uploadStates(state.get().uploads)).toEqual({ 1: 'done', 2: 'done', 3: 'done', 4: 'done' });
    expect(await chunks.recordingIds()).toEqual([]);
  });

  test('stopping while the last segment uploads waits for it and finishes without a false error', async () => {
    const { engine, state, cloud, store, recorder } = await recording();
    const release = store.hold('rec-5f3c2a1e-01.mp4');
    recorder.cut();
    const errors: (string | null)[] = [];
    state.subscribe((s) => errors.push(s.error));
    const stopping = engine.stopRecording();
    await vi.waitFor(() => expect(state.get().uploads[2]?.state).toBe('queued'));
    expect(cloud.finished).toEqual([]);
    release();
    await stopping;
    expect(cloud.finished).toEqual([2]);
    expect(errors.filter(Boolean)).toEqual([]);
    expect(state.get().phase).toBe('processing');
  });

  test.each([
    ['at the top of the error body', { received: 4 }],
    ['inside its details', { details: { received: 4 } }],
  ])('a disputed count (received %s) finishes again with the server count', async (_where, body) => {
    const { engine, state, cloud, recorder } = await recording();
    for (let i = 0; i < 4; i += 1) recorder.cut();
    cloud.finishAnswers.push(() => {
      throw apiError('SEGMENT_COUNT_MISMATCH', 409, body);
    });
    // A fifth segment this computer made but the server never got.
    recorder.recorder.stop.mockImplementationOnce(async () => {});
    await vi.waitFor(() => expect(state.get().uploads[4]?.state).toBe('done'));
    state.set((s) => ({ ...s, localCount: 5 }));
    await engine.stopRecording();
    expect(cloud.finished).toEqual([5, 4]);
    expect(state.get()).toMatchObject({ phase: 'processing', error: null });
  });

  test('a disputed count without a number, or another refusal, is shown and not repeated', async () => {
    const { engine, state, cloud } = await recording();
    cloud.finishAnswers.push(() => {
      throw apiError('SEGMENT_COUNT_MISMATCH', 409);
    });
    await engine.stopRecording();
    expect(cloud.finished).toEqual([1]);
    expect(state.get()).toMatchObject({ phase: 'uploading', error: '服务端拒绝：SEGMENT_COUNT_MISMATCH' });
  });
});

describe('opening a pending recording', () => {
  test('uploads the segments kept on this computer that the server lacks, without duration, then finishes', async () => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status: 'recording', matterId: null, segments: [{ index: 1, status: 'ready' }, { index: 2, status: 'transcribing' }] });
    await world.chunks.put(RECORDING_ID, 2, 1, new Blob(['stale']));
    await world.chunks.put(RECORDING_ID, 3, 2, new Blob(['-tail'], { type: 'audio/webm;codecs=opus' }));
    await world.chunks.put(RECORDING_ID, 3, 1, new Blob(['head'], { type: 'audio/webm;codecs=opus' }));

    await world.engine.open(RECORDING_ID);
    expect(world.cloud.registered).toEqual([{ id: RECORDING_ID, index: 3, fileId: 'file-rec-5f3c2a1e-03.webm' }]);
    expect(world.store.posted.map((p) => [p.name, p.contentType])).toEqual([['rec-5f3c2a1e-03.webm', 'audio/webm']]);
    expect(await world.store.posted[0].text).toBe('head-tail');
    expect(world.cloud.finished).toEqual([3]);
    expect(world.state.get()).toMatchObject({ phase: 'processing', localCount: 3, error: null });
    expect(uploadStates(world.state.get().uploads)).toEqual({ 1: 'done', 2: 'done', 3: 'done' });
    expect(await world.chunks.segmentIndexes(RECORDING_ID)).toEqual([2]);
  });

  test('a recording with every segment on the server is finished with the server count', async () => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status: 'recording', matterId: null, segments: [{ index: 1, status: 'ready' }, { index: 2, status: 'ready' }] });
    await world.engine.open(RECORDING_ID);
    expect(world.store.posted).toEqual([]);
    expect(world.cloud.finished).toEqual([2]);
  });

  test.each([
    ['processing', 'processing', 1],
    ['ready', 'ready', 0],
    ['confirmed', 'ready', 0],
    ['failed', 'failed', 0],
  ] as const)('a %s recording opens in phase %s', async (status, phase, polls) => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status, matterId: null });
    await world.engine.open(RECORDING_ID);
    expect(world.state.get()).toMatchObject({ phase, recordingId: RECORDING_ID, recording: { status } });
    expect(world.timers.count(POLL_MS)).toBe(polls);
    expect(world.cloud.finished).toEqual([]);
  });

  test('a recording that cannot be read leaves the engine idle with the reason', async () => {
    const world = engineWith();
    await world.engine.open('missing');
    expect(world.state.get()).toMatchObject({ phase: 'idle', recordingId: null, error: '服务端拒绝：NOT_FOUND' });
  });
});

describe('polling', () => {
  test('applies the answer for the recording it asked about, and stops once it is final', async () => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status: 'processing', matterId: null });
    await world.engine.open(RECORDING_ID);
    world.cloud.replace(RECORDING_ID, { status: 'ready', version: 3 });
    world.timers.fire(POLL_MS);
    await vi.waitFor(() => expect(world.state.get().phase).toBe('ready'));
    expect(world.timers.count(POLL_MS)).toBe(0);
  });

  test('an answer that arrives after another recording was opened is dropped', async () => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status: 'processing', matterId: null });
    world.cloud.put({ id: 'other-recording', status: 'processing', matterId: 'm' });
    await world.engine.open(RECORDING_ID);
    const late = deferred<CloudRecording>();
    world.cloud.calls.get.mockImplementationOnce(() => late.promise);
    world.timers.fire(POLL_MS);
    world.engine.reset();
    await world.engine.open('other-recording');
    late.resolve({ id: RECORDING_ID, status: 'failed', matterId: null });
    await late.promise;
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(world.state.get()).toMatchObject({ phase: 'processing', recordingId: 'other-recording', recording: { id: 'other-recording' } });
  });

  test('a failed poll changes nothing and polling goes on', async () => {
    const world = engineWith();
    world.cloud.put({ id: RECORDING_ID, status: 'processing', matterId: null });
    await world.engine.open(RECORDING_ID);
    world.cloud.calls.get.mockRejectedValueOnce(new TypeError('Failed to fetch'));
    world.timers.fire(POLL_MS);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(world.state.get()).toMatchObject({ phase: 'processing', error: null });
    expect(world.timers.count(POLL_MS)).toBe(1);
  });
});

async function readyRecording(fields: Partial<CloudRecording> = {}) {
  const world = engineWith();
  world.cloud.put({ id: RECORDING_ID, status: 'ready', matterId: null, version: 7, ...fields });
  await world.engine.open(RECORDING_ID);
  return world;
}

describe('after processing', () => {
  test('confirm sends the body with the version, forgets the local chunks and answers the case', async () => {
    const world = await readyRecording();
    await world.chunks.put(RECORDING_ID, 1, 1, new Blob(['x']));
    const body = { parties: [], candidates: [], confirmations: [], followUps: [], briefText: null };
    const answer = await world.engine.confirm(body);
    expect(world.cloud.calls.confirm).toHaveBeenCalledWith(RECORDING_ID, { ...body, version: 7 });
    expect(answer.matterId).toBe('matter-9');
    expect(await world.chunks.recordingIds()).toEqual([]);
    expect(world.state.get()).toMatchObject({ busy: false, error: null });
  });

  test.each([
    ['a conflict reloads the recording and asks to check again', apiError('RECORDING_CONFLICT'), TEXTS.conflict, 2],
    ['another refusal shows its message', apiError('DRAFT_INCOMPLETE', 422), '服务端拒绝：DRAFT_INCOMPLETE', 1],
    ['an unreadable failure shows the fallback', new Error('x'), TEXTS.confirmFailed, 1],
  ])('confirm: %s and passes the failure on', async (_name, failure, text, gets) => {
    const world = await readyRecording();
    world.cloud.calls.confirm.mockRejectedValueOnce(failure);
    world.cloud.replace(RECORDING_ID, { version: 8 });
    const body = { parties: [], candidates: [], confirmations: [], followUps: [], briefText: null };
    await expect(world.engine.confirm(body)).rejects.toBe(failure);
    expect(world.state.get()).toMatchObject({ error: text, busy: false, phase: 'ready' });
    expect(world.cloud.calls.get).toHaveBeenCalledTimes(gets);
    expect(world.state.get().recording?.version).toBe(gets === 2 ? 8 : 7);
  });

  test('re-extract sends case type, role and version, then waits for processing', async () => {
    const world = await readyRecording();
    await world.engine.reextract('civil', 'defendant');
    expect(world.cloud.calls.reextract).toHaveBeenCalledWith(RECORDING_ID, { caseType: 'civil', role: 'defendant', version: 7 });
    expect(world.state.get()).toMatchObject({ phase: 'processing', busy: false });
    expect(world.timers.count(POLL_MS)).toBe(1);

    world.cloud.calls.reextract.mockRejectedValueOnce(new Error('x'));
    await world.engine.reextract('civil', 'plaintiff');
    expect(world.state.get().error).toBe(TEXTS.reextractFailed);
  });

  test.each([
    ['the whole processing of a failed recording', 'failed', undefined, 'processing', 'retry'],
    ['one segment of a failed recording', 'failed', 2, 'processing', 'retrySegment'],
    ['one segment of a ready recording', 'ready', 2, 'ready', 'retrySegment'],
  ] as const)('retry of %s', async (_name, status, index, phase, call) => {
    const world = await readyRecording({ status });
    await world.engine.retry(index);
    expect(world.cloud.calls[call]).toHaveBeenCalledTimes(1);
    expect(world.state.get()).toMatchObject({ phase, busy: false, error: null });
    expect(world.timers.count(POLL_MS)).toBe(1);
  });

  test('a failed retry says so', async () => {
    const world = await readyRecording({ status: 'failed' });
    world.cloud.calls.retry.mockRejectedValueOnce(new Error('x'));
    await world.engine.retry();
    expect(world.state.get()).toMatchObject({ phase: 'failed', error: TEXTS.retryFailed, busy: false });
  });

  test('discard deletes the cloud recording and the local chunks; a refused deletion is passed on', async () => {
    const world = await readyRecording();
    await world.chunks.put(RECORDING_ID, 1, 1, new Blob(['x']));
    world.cloud.calls.discard.mockRejectedValueOnce(apiError('FORBIDDEN', 403));
    await expect(world.engine.discard()).rejects.toBeInstanceOf(ApiError);
    expect(world.state.get().phase).toBe('ready');
    await world.engine.discard();
    expect(world.state.get()).toMatchObject({ phase: 'idle', recordingId: null });
    expect(world.cloud.recordings.size).toBe(0);
    expect(await world.engine.localRecordingIds()).toEqual([]);
  });

  test('the playback address is asked for the open recording', async () => {
    const world = await readyRecording();
    await expect(world.engine.audioUrl(2)).resolves.toEqual({ url: 'http://store/a', expiresAt: '2026-01-01T00:00:00Z' });
    expect(world.cloud.calls.audioUrl).toHaveBeenCalledWith(RECORDING_ID, 2);
  });
});

describe('uploading an existing recording', () => {
  test('uploads the file as segment 1 under its own type and extension, then finishes', async () => {
    const world = engineWith();
    await world.engine.uploadFile(new File(['interview'], '接待.录音.m4a', { type: 'audio/x-m4a' }), 'matter-2');
    expect(world.cloud.calls.create).toHaveBeenCalledWith({ matterId: 'matter-2' });
    expect(world.store.posted.map((p) => [p.name, p.contentType])).toEqual([['rec-5f3c2a1e-01.m4a', 'audio/x-m4a']]);
    expect(world.cloud.registered).toEqual([{ id: RECORDING_ID, index: 1, fileId: 'file-rec-5f3c2a1e-01.m4a' }]);
    expect(world.cloud.finished).toEqual([1]);
    expect(world.state.get()).toMatchObject({ phase: 'processing', error: null });
  });

  test.each([
    ['a document', new File(['x'], 'notes.pdf', { type: 'application/pdf' }), '请选择音频或视频文件'],
    ['a 25 MB recording', new File([new Uint8Array(25 * 1024 * 1024)], 'long.mp3', { type: 'audio/mpeg' }), SEGMENT_TOO_LARGE],
    ['an empty recording', new File([], 'empty.mp4', { type: 'video/mp4' }), SEGMENT_TOO_LARGE],
  ])('%s is refused before any cloud recording is made', async (_name, file, text) => {
    const world = engineWith();
    await world.engine.uploadFile(file, null);
    expect(world.state.get()).toMatchObject({ phase: 'idle', error: text });
    expect(world.cloud.calls.create).not.toHaveBeenCalled();
    world.engine.clearError();
    expect(world.state.get().error).toBeNull();
  });

  test('a failed upload keeps the recording for a retry', async () => {
    const world = engineWith();
    world.store.setDown(true);
    await world.engine.uploadFile(new File(['x'], 'a', { type: 'audio/ogg' }), null);
    expect(world.store.uploadSegment).toHaveBeenCalledWith(expect.anything(), 'rec-5f3c2a1e-01.a', 'audio/ogg');
    expect(world.state.get()).toMatchObject({ phase: 'uploading', error: TEXTS.notAllUploaded });
    world.store.setDown(false);
    await world.engine.retryUpload();
    expect(world.cloud.finished).toEqual([1]);
  });
});

describe('reset', () => {
  test('ends a running recording, its timers and its queue, and ignores what the recorder still reports', async () => {
    const { engine, state, recorder, timers, store } = await recording();
    store.setDown(true);
    recorder.cut();
    await vi.waitFor(() => expect(state.get().uploads[1]?.state).toBe('failed'));
    engine.reset();
    expect(recorder.recorder.stop).toHaveBeenCalledTimes(1);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(state.get()).toMatchObject({ phase: 'idle', recordingId: null, uploads: {}, localCount: 0 });
    expect(timers.count(POLL_MS) + timers.count(CLOCK_MS)).toBe(0);
    expect(engine.level()).toBe(0);
  });
});
