import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';
import { ApiError } from '@vemo/norvane-api';
import type { ChatRunEvent } from '../../shared/runs/chatRunEvents';
import { createChatController, type ConversationCalls } from './chatController';
import { displayItems } from './displayItems';
import { runFailureMessage } from './runAdvice';

type FollowOptions = { signal: AbortSignal; onEvent: (event: ChatRunEvent) => void };

function fakeCalls(overrides: Partial<Record<keyof ConversationCalls, unknown>> = {}) {
  const calls = {
    create: vi.fn(async (body: { title?: string; matterId?: string }) => ({ id: 'c1', title: body.title, matterId: body.matterId ?? null, status: 'active', updatedAt: 't' })),
    get: vi.fn(async () => ({ conversation: { id: 'c1', title: 't', status: 'active', updatedAt: 't' }, currentRun: null, contextVersion: 7 })),
    messages: vi.fn(async () => ({ records: [], total: 0 })),
    send: vi.fn(async () => ({ id: 'r1', userMessageId: 'u1' })),
    getRun: vi.fn(),
    stopRun: vi.fn(async () => undefined),
    retryRun: vi.fn(async () => ({ id: 'r2' })),
    ...overrides,
  };
  return calls as unknown as ConversationCalls & Record<keyof typeof calls, Mock>;
}

const finishedRun = (id: string, status: string, extra: Record<string, unknown> = {}) => ({
  run: { id, status, errorCode: null, assistantMessageId: `a-${id}`, createdAt: '2026-01-01T00:00:00.000Z', finishedAt: '2026-01-01T00:00:00.000Z', ...extra },
  message: { id: `a-${id}`, role: 'assistant', text: '答复', ordinal: 2, runId: id, answer: null },
});
const liveRun = (id: string) => ({ run: { id, status: 'running' }, message: null });

/** A stream that ends only when the test says so. */
function controllableFollow() {
  const ends: Array<(finished: boolean) => void> = [];
  const options: FollowOptions[] = [];
  const follow = vi.fn((_calls: unknown, _cid: string, _runId: string, o: FollowOptions) => {
    options.push(o);
    return new Promise<boolean>((resolve) => ends.push(resolve));
  });
  return { follow, ends, options };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('sending', () => {
  test('a 31-character first question creates the conversation titled with its first 30, without splitting an emoji', async () => {
    const calls = fakeCalls();
    const onConversation = vi.fn();
    const chat = createChatController({ calls, conversationId: null, caseId: 'm1', onConversation, follow: controllableFollow().follow });
    const text = '😀'.repeat(29) + '违约责任'; // 33 code points, 62 UTF-16 units
    await chat.send(`  ${text} `, []);
    expect(calls.create).toHaveBeenCalledWith({ title: '😀'.repeat(29) + '违', matterId: 'm1' });
    expect(onConversation).toHaveBeenCalledWith(expect.objectContaining({ id: 'c1' }));
    const body = calls.send.mock.calls[0][1] as Record<string, unknown>;
    expect(body).toMatchObject({ text, expectedContextVersion: 7 });
    expect(body).not.toHaveProperty('interruptRunId');
    expect(body).not.toHaveProperty('fileIds');
    expect(typeof body.idempotencyKey).toBe('string');
    expect(chat.state.get().active?.runId).toBe('r1');
    expect(chat.state.get().pending).toEqual([expect.objectContaining({ text, messageId: 'u1' })]);
  });

  test('one send at a time; the context version is read just before each send; a live run is interrupted', async () => {
    let release: () => void = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const calls = fakeCalls({
      send: vi.fn().mockImplementationOnce(async () => {
        await gate;
        return { id: 'r1', userMessageId: 'u1' };
      }).mockResolvedValueOnce({ id: 'r2', userMessageId: 'u2' }),
    });
    const chat = createChatController({ calls, conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: controllableFollow().follow });
    const first = chat.send('第一问', ['f1']);
    await chat.send('被忽略');
    release();
    await first;
    await chat.send('第二问');
    expect(calls.send).toHaveBeenCalledTimes(2);
    expect(calls.get).toHaveBeenCalledTimes(2);
    expect(calls.send.mock.calls[0][1]).toMatchObject({ fileIds: ['f1'] });
    expect(calls.send.mock.calls[1][1]).toMatchObject({ text: '第二问', interruptRunId: 'r1' });
    const keys = calls.send.mock.calls.map((c: unknown[]) => (c[1] as { idempotencyKey: string }).idempotencyKey);
    expect(new Set(keys).size).toBe(2);
  });

  test('a failed send keeps the text and its file ids, and sending again carries both', async () => {
    const calls = fakeCalls({ send: vi.fn().mockRejectedValueOnce(new TypeError('x')).mockResolvedValueOnce({ id: 'r1', userMessageId: 'u1' }) });
    const chat = createChatController({ calls, conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: controllableFollow().follow });
    await chat.send('看看这份合同', ['ref1', 'att2']);
    expect(chat.state.get().failure).toEqual({ kind: 'send', text: '看看这份合同', fileIds: ['ref1', 'att2'], message: '发送失败，请检查网络后重试' });
    expect(chat.state.get().pending).toEqual([]);
    expect(displayItems(chat.state.get()).map((i) => i.kind)).toEqual(['error']);
    await chat.retry();
    expect(calls.send.mock.calls[1][1]).toMatchObject({ text: '看看这份合同', fileIds: ['ref1', 'att2'] });
    expect(chat.state.get().failure).toBeNull();
  });
});

describe('following a run', () => {
  test('events build the active view; the stream settling hands over to polls 800 ms apart', async () => {
    const stream = controllableFollow();
    // the background reload after settling fails: the poll's message stays in the history
    const calls = fakeCalls({
      getRun: vi.fn().mockResolvedValueOnce(liveRun('r1')).mockResolvedValueOnce(finishedRun('r1', 'completed')),
      messages: vi.fn().mockRejectedValue(new Error('offline')),
    });
    const chat = createChatController({ calls, conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.send('问');
    const { onEvent } = stream.options[0];
    onEvent({ seq: '1', type: 'stage.updated', stage: 'triage' });
    expect(displayItems(chat.state.get()).at(-1)).toMatchObject({ kind: 'typing', id: 'typing-r1', stage: 'triage' });
    onEvent({ seq: '2', type: 'stage.updated', stage: 'retrieval' });
    onEvent({ seq: '3', type: 'stage.updated', stage: 'triage' });
    onEvent({ seq: '4', type: 'content.delta', text: '第一段' });
    onEvent({ seq: '5', type: 'content.delta', text: '第二段' });
    expect(displayItems(chat.state.get()).at(-1)).toMatchObject({ kind: 'ai', id: 'stream-r1', body: '第一段第二段', streaming: true, trace: { stages: ['triage', 'retrieval'], finished: false } });
    expect(calls.getRun).not.toHaveBeenCalled();
    stream.ends[0](true);
    await flush();
    expect(calls.getRun).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(799);
    expect(calls.getRun).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.getRun).toHaveBeenCalledTimes(2);
    expect(chat.state.get().active).toBeNull();
    expect(chat.state.get().history.map((m) => m.id)).toContain('a-r1');
    // an event of the settled run changes nothing
    onEvent({ seq: '6', type: 'content.delta', text: '迟到' });
    expect(chat.state.get().active).toBeNull();
  });

  test('two failed polls, a live poll and a third failure end polling (the count is not reset)', async () => {
    const stream = controllableFollow();
    const getRun = vi.fn().mockRejectedValueOnce(new Error('a')).mockRejectedValueOnce(new Error('b')).mockResolvedValueOnce(liveRun('r1')).mockRejectedValueOnce(new Error('c'));
    const chat = createChatController({ calls: fakeCalls({ getRun }), conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.send('问');
    stream.ends[0](false);
    await vi.advanceTimersByTimeAsync(800 * 5);
    expect(getRun).toHaveBeenCalledTimes(4);
    expect(chat.state.get().active).toBeNull();
    expect(chat.state.get().failure).toEqual({ kind: 'poll', runId: 'r1', message: '回答状态获取失败，请重试' });
    // retrying a poll failure follows the same run again
    await chat.retry();
    expect(stream.follow).toHaveBeenCalledTimes(2);
    expect(stream.follow.mock.calls[1][2]).toBe('r1');
  });

  test.each([
    ['equal times', '2026-01-01T00:00:00.000Z', undefined],
    ['400 ms', '2026-01-01T00:00:00.400Z', 1],
    ['2.6 s', '2026-01-01T00:00:02.600Z', 3],
  ])('a run finished after %s records %s seconds', async (_name, finishedAt, seconds) => {
    const stream = controllableFollow();
    const getRun = vi.fn().mockResolvedValue(finishedRun('r1', 'completed', { finishedAt }));
    const chat = createChatController({ calls: fakeCalls({ getRun }), conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.send('问');
    stream.ends[0](true);
    await flush();
    expect(chat.state.get().durations['a-r1']).toBe(seconds);
  });

  test('a failed run shows its advice, and retry posts the run retry with the current context version', async () => {
    const stream = controllableFollow();
    const getRun = vi.fn().mockResolvedValue(finishedRun('r1', 'failed', { errorCode: 'RATE_LIMITED' }));
    const calls = fakeCalls({ getRun, retryRun: vi.fn().mockRejectedValueOnce(new TypeError('x')).mockResolvedValueOnce({ id: 'r2' }) });
    const chat = createChatController({ calls, conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.send('问');
    stream.ends[0](true);
    await flush();
    expect(chat.state.get().failure).toEqual({ kind: 'run', runId: 'r1', message: '模型服务当前请求太多。等半分钟再重新发送，连续失败请稍后再试' });
    await chat.retry();
    expect(chat.state.get().failure).toMatchObject({ kind: 'run', runId: 'r1', message: '重试失败，请稍后再试' });
    await chat.retry();
    expect(calls.retryRun).toHaveBeenLastCalledWith('c1', 'r1', { idempotencyKey: expect.any(String), expectedContextVersion: 7 });
    expect(chat.state.get().active?.runId).toBe('r2');
  });

  test('stop posts the stop and changes nothing else; a refused stop says so', async () => {
    const calls = fakeCalls({ stopRun: vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('x')) });
    const chat = createChatController({ calls, conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: controllableFollow().follow });
    await chat.send('问');
    await chat.stop();
    expect(calls.stopRun).toHaveBeenCalledWith('c1', 'r1');
    expect(chat.state.get().active?.runId).toBe('r1');
    await chat.stop();
    expect(chat.state.get().failure).toEqual({ kind: 'poll', runId: 'r1', message: '停止失败' });
  });
});

describe('opening', () => {
  test('a live current run is resumed, and never adopted again once this controller settled it', async () => {
    const stream = controllableFollow();
    const get = vi.fn(async () => ({ conversation: { id: 'c1' }, currentRun: { id: 'r9', status: 'running' }, contextVersion: 1 }));
    const messages = vi.fn(async () => ({ records: [{ id: 'u2', role: 'user', text: '后', ordinal: 2 }, { id: 'u1', role: 'user', text: '先', ordinal: 1 }], total: 2 }));
    const getRun = vi.fn().mockResolvedValue(finishedRun('r9', 'stopped'));
    const chat = createChatController({ calls: fakeCalls({ get, messages, getRun }), conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.open();
    expect(chat.state.get().history.map((m) => m.id)).toEqual(['u1', 'u2']);
    expect(stream.follow).toHaveBeenCalledTimes(1);
    stream.ends[0](true);
    await flush();
    expect(chat.state.get().active).toBeNull();
    expect(chat.state.get().failure).toBeNull();
    await chat.open();
    expect(stream.follow).toHaveBeenCalledTimes(1);
    expect(chat.state.get().active).toBeNull();
  });

  test('a failed history load shows the mapped message', async () => {
    const messages = vi.fn().mockRejectedValueOnce(new Error('x')).mockRejectedValueOnce(new ApiError({ status: 404, code: 'NOT_FOUND', message: '会话不存在' }));
    const chat = createChatController({ calls: fakeCalls({ messages }), conversationId: 'c1', caseId: null, onConversation: vi.fn() });
    await chat.open();
    expect(chat.state.get()).toMatchObject({ histLoading: false, histError: '历史对话载入失败' });
    await chat.reloadHistory();
    expect(chat.state.get().histError).toBe('会话不存在');
  });

  test.each([
    ['while streaming', false],
    ['while polling', true],
  ])('leaving %s aborts the stream and polls no more', async (_name, streamEnded) => {
    const stream = controllableFollow();
    const getRun = vi.fn().mockResolvedValue(liveRun('r1'));
    const chat = createChatController({ calls: fakeCalls({ getRun }), conversationId: 'c1', caseId: null, onConversation: vi.fn(), follow: stream.follow });
    await chat.send('问');
    if (streamEnded) stream.ends[0](false);
    await flush();
    chat.dispose();
    if (!streamEnded) expect(stream.options[0].signal.aborted).toBe(true);
    stream.ends[0](false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(getRun).toHaveBeenCalledTimes(streamEnded ? 1 : 0);
  });
});

test('import selections take only user messages, whole', async () => {
  const messages = vi.fn(async () => ({
    records: [
      { id: 'u1', role: 'user', text: '借款十万', ordinal: 1 },
      { id: 'a1', role: 'assistant', text: '答', ordinal: 2 },
    ],
    total: 2,
  }));
  const chat = createChatController({ calls: fakeCalls({ messages }), conversationId: 'c1', caseId: null, onConversation: vi.fn() });
  await chat.open();
  chat.startSelecting();
  chat.toggleSelect('u1');
  chat.toggleSelect('a1');
  expect(chat.selections()).toEqual([{ messageId: 'u1', start: 0, end: 4 }]);
  chat.toggleSelect('u1');
  expect(chat.selections()).toEqual([]);
});

test.each([
  ['RATE_LIMITED', '模型服务当前请求太多。等半分钟再重新发送，连续失败请稍后再试'],
  ['CONTEXT_TOO_LONG', '对话内容超出模型可处理的长度。新开一个会话，或减少附件与引用的材料后再问'],
  ['ANSWER_VALIDATION_FAILED', '回答没有通过来源核验。引用的法条或案例对不上原文，重新发送会再检索一遍'],
  ['WEIRD_CODE', '回答生成失败。可以直接重新发送；连续失败请换个问法或稍后再试（WEIRD_CODE）'],
  [null, '回答生成失败。可以直接重新发送；连续失败请换个问法或稍后再试'],
  ['', '回答生成失败。可以直接重新发送；连续失败请换个问法或稍后再试'],
])('run failure message of %j', (code, message) => {
  expect(runFailureMessage(code)).toBe(message);
});
