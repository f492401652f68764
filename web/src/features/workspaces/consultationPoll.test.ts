import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { ConsultationState } from './consultation';
import { createConsultationPoll, POLL_MS } from './consultationPoll';

const turn = (seq: number, fastLineStatus: 'pending' | 'done') => ({
  id: `t${seq}`,
  seq,
  speaker: 'client',
  text: `第 ${seq} 轮`,
  createdAt: '2026-03-05T02:00:00Z',
  fastLineStatus,
});
const state = (...turns: ReturnType<typeof turn>[]): ConsultationState => ({
  turns,
  fastLine: null,
  issues: [],
  finishedAt: null,
  summaryDocumentId: null,
});

describe('consultation poll', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(answers: Array<ConsultationState | Error>) {
    const load = vi.fn(async () => {
      const next = answers.shift();
      if (!next) throw new Error('no more answers');
      if (next instanceof Error) throw next;
      return next;
    });
    const onState = vi.fn();
    const onError = vi.fn();
    return { load, onState, onError, poll: createConsultationPoll({ load, onState, onError }) };
  }

  test('keeps polling while either of two pending turns is unanalysed, then stops', async () => {
    const { load, onState, poll } = setup([
      state(turn(1, 'pending'), turn(2, 'pending')),
      state(turn(1, 'done'), turn(2, 'pending')),
      state(turn(1, 'done'), turn(2, 'done')),
    ]);
    await poll.refresh();
    expect(load).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(POLL_MS - 1);
    expect(load).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(load).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(POLL_MS);
    expect(load).toHaveBeenCalledTimes(3);
    expect(poll.isWaiting()).toBe(false);
    await vi.advanceTimersByTimeAsync(POLL_MS * 5);
    expect(load).toHaveBeenCalledTimes(3);
    expect(onState).toHaveBeenLastCalledWith(state(turn(1, 'done'), turn(2, 'done')));
  });

  test('a failed poll keeps the shown state and tries again after the delay', async () => {
    const { load, onState, onError, poll } = setup([state(turn(1, 'pending')), new Error('断网'), state(turn(1, 'done'))]);
    await poll.refresh();
    await vi.advanceTimersByTimeAsync(POLL_MS);
    expect(load).toHaveBeenCalledTimes(2);
    expect(onState).toHaveBeenCalledTimes(1);
    expect(onError).not.toHaveBeenCalled();
    expect(poll.isWaiting()).toBe(true);
    await vi.advanceTimersByTimeAsync(POLL_MS);
    expect(load).toHaveBeenCalledTimes(3);
    expect(onState).toHaveBeenLastCalledWith(state(turn(1, 'done')));
  });

  test('a failed first load reports the error and does not poll', async () => {
    const failure = new Error('断网');
    const { load, onError, poll } = setup([failure]);
    await poll.refresh();
    expect(onError).toHaveBeenCalledWith(failure);
    await vi.advanceTimersByTimeAsync(POLL_MS * 3);
    expect(load).toHaveBeenCalledTimes(1);
  });

  test('stopping (the tab closing) cancels the timer and ignores a late answer', async () => {
    let release: (value: ConsultationState) => void = () => {};
    const load = vi.fn(() => new Promise<ConsultationState>((resolve) => (release = resolve)));
    const onState = vi.fn();
    const poll = createConsultationPoll({ load, onState, onError: vi.fn() });
    const first = poll.refresh();
    release(state(turn(1, 'pending')));
    await first;
    expect(poll.isWaiting()).toBe(true);
    await vi.advanceTimersByTimeAsync(POLL_MS);
    expect(load).toHaveBeenCalledTimes(2);
    poll.stop();
    release(state(turn(1, 'done')));
    await vi.advanceTimersByTimeAsync(POLL_MS * 3);
    expect(onState).toHaveBeenCalledTimes(1);
    expect(load).toHaveBeenCalledTimes(2);
  });

  test('an older load answering after a newer one is ignored', async () => {
    const resolvers: Array<(value: ConsultationState) => void> = [];
    const load = vi.fn(() => new Promise<ConsultationState>((resolve) => resolvers.push(resolve)));
    const onState = vi.fn();
    const poll = createConsultationPoll({ load, onState, onError: vi.fn() });
    const older = poll.refresh();
    const newer = poll.refresh();
    resolvers[1](state(turn(1, 'done'), turn(2, 'done')));
    await newer;
    resolvers[0](state(turn(1, 'pending')));
    await older;
    expect(onState).toHaveBeenCalledTimes(1);
    expect(poll.isWaiting()).toBe(false);
  });
});
