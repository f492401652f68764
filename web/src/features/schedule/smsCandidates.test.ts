import { describe, expect, test, vi } from 'vitest';
import type { EventCandidate } from '../../shared/events/candidates';
import { NOTHING_CHECKED, UNDATED_CHECKED, markRecorded, recordChecked, recordingProblem, smsCandidatesOf, withChecked, withDate, type SmsCandidate } from './smsCandidates';

const candidate = (fields: Partial<EventCandidate> = {}): EventCandidate => ({
  eventCode: 'hearing_notice_received',
  occurredAt: '2026-04-08',
  payload: {},
  evidence: [],
  issues: [],
  needsReview: false,
  ...fields,
});

test.each([
  ['an event with a date', {}, true],
  ['an event without a date', { occurredAt: null }, false],
  ['an event to review', { needsReview: true }, false],
  ['no event', { eventCode: null }, false],
])('%s starts checked: %s', (_name, fields, checked) => {
  expect(smsCandidatesOf([candidate(fields)])[0].checked).toBe(checked);
});

test('candidates are keyed by place and event', () => {
  expect(smsCandidatesOf([candidate(), candidate({ eventCode: null })]).map((item) => item.key)).toEqual(['0:hearing_notice_received', '1:unknown']);
});

describe('dates and checks', () => {
  const [first] = smsCandidatesOf([candidate({ occurredAt: null })]);

  test('setting a date checks the candidate, clearing it unchecks it', () => {
    const dated = withDate([first], first.key, '2026-04-09');
    expect([dated[0].checked, dated[0].candidate.occurredAt]).toEqual([true, '2026-04-09']);
    const cleared = withDate(dated, first.key, '');
    expect([cleared[0].checked, cleared[0].candidate.occurredAt]).toEqual([false, null]);
  });

  test.each([
    ['nothing checked', [first], NOTHING_CHECKED],
    ['an undated one checked again', withChecked([first], first.key, true), UNDATED_CHECKED],
    ['a dated one checked', withDate([first], first.key, '2026-04-09'), null],
  ])('recording with %s', (_name, list, problem) => {
    expect(recordingProblem(list)).toBe(problem);
  });
});

describe('recording', () => {
  const list = smsCandidatesOf([
    candidate({ eventCode: 'hearing_notice_received', payload: { court: '朝阳法院' } }),
    candidate({ eventCode: 'judgment_served', occurredAt: '2026-04-10' }),
    candidate({ eventCode: 'evidence_deadline', occurredAt: null }),
  ]);

  test('the checked ones go out in list order, each counted; a retry after a failure sends only what is left', async () => {
    let state: SmsCandidate[] = list;
    const sent: string[] = [];
    const record = vi.fn(async (event: { type: string }) => {
      sent.push(event.type);
      if (event.type === 'judgment_served' && sent.length === 2) throw new Error('网络中断');
      return event.type === 'hearing_notice_received' ? 2 : 1;
    });
    const recorded = (key: string) => {
      state = markRecorded(state, key);
    };

    await expect(recordChecked(state, record, recorded)).rejects.toThrow('网络中断');
    expect(sent).toEqual(['hearing_notice_received', 'judgment_served']);
    expect(state.map((item) => [item.recorded, item.checked])).toEqual([
      [true, false],
      [false, true],
      [false, false],
    ]);

    await expect(recordChecked(state, record, recorded)).resolves.toBe(1);
    expect(sent).toEqual(['hearing_notice_received', 'judgment_served', 'judgment_served']);
    expect(record.mock.calls[0][0]).toEqual({ type: 'hearing_notice_received', occurredAt: '2026-04-08', payload: { court: '朝阳法院' } });
    expect(state.every((item) => !item.checked)).toBe(true);
  });
});
