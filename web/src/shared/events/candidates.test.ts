import { describe, expect, test, vi } from 'vitest';
import type { ProcedureTrack } from '../tracks';
import { extractEvents, toCandidateCard, type EventCandidate } from './candidates';

const track: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事',
  version: 'civil-plaintiff/2026.2',
  initialStage: 'prelitigation',
  stages: [],
  events: [
    {
      code: 'hearing_scheduled',
      name: '收到开庭传票',
      payloadSchema: { properties: { hearingDate: { type: 'string', format: 'date' }, court: { type: 'string' } } },
    },
  ],
};

const candidate = (fields: Partial<EventCandidate> = {}): EventCandidate => ({
  eventCode: 'hearing_scheduled',
  occurredAt: '2026-03-05',
  payload: {},
  evidence: [],
  issues: [],
  needsReview: false,
  ...fields,
});

describe('extractEvents', () => {
  test('sends the text with the track catalogue; sure candidates first, then those to review', async () => {
    const extract = vi.fn(async () => ({
      candidates: [{ eventCode: 'hearing_scheduled', occurredAt: '2026-03-05', payload: { court: '朝阳法院' }, evidence: [{ quote: '3月5日开庭' }], issues: [] }],
      reviewCandidates: [{ eventCode: null, occurredAt: null, evidence: [], issues: ['没有日期'] }],
    }));
    const found = await extractEvents(extract, '3月5日开庭', track);
    expect(extract).toHaveBeenCalledWith({ sourceText: '3月5日开庭', eventCatalog: track.events, ruleVersion: 'civil-plaintiff/2026.2' });
    expect(found.map((c) => [c.eventCode, c.occurredAt, c.needsReview])).toEqual([
      ['hearing_scheduled', '2026-03-05', false],
      [null, null, true],
    ]);
    expect(found[1].payload).toEqual({});
  });

  test('a missing review list counts as empty; a failure reaches the caller', async () => {
    await expect(extractEvents(async () => ({ candidates: [{ eventCode: 'x' }] }), 't', track)).resolves.toHaveLength(1);
    await expect(extractEvents(() => Promise.reject(new Error('断网')), 't', track)).rejects.toThrow('断网');
  });
});

describe('toCandidateCard', () => {
  test('names the event, shows its facts and the distinct trimmed quotes', () => {
    const card = toCandidateCard(
      candidate({ payload: { court: '朝阳法院', hearingDate: '2026-03-05' }, evidence: [{ quote: ' 3月5日开庭 ' }, { quote: '3月5日开庭' }, { quote: '' }, { quote: '朝阳法院' }] }),
      'k1',
      track,
    );
    expect(card).toMatchObject({ key: 'k1', eventName: '收到开庭传票', occurredAt: '2026-03-05', quotes: ['3月5日开庭', '朝阳法院'], issues: [] });
    expect(card.facts).toEqual([
      { label: '法院', value: '朝阳法院' },
      { label: '开庭日期', value: '2026-03-05' },
    ]);
  });

  test.each([
    ['Chinese issues are kept', ['missing date', '缺少开庭日期'], ['缺少开庭日期']],
    ['only machine issues give the one notice', ['missing_date', 'bad: x'], ['原文信息不完整，请核对后再记录']],
    ['no issues stay none', [], []],
  ])('%s', (_case, issues, shown) => {
    expect(toCandidateCard(candidate({ issues }), 'k', track).issues).toEqual(shown);
  });

  test('an unrecognised type reads 未识别事件类型; an unknown code shows as itself', () => {
    expect(toCandidateCard(candidate({ eventCode: null }), 'k', track).eventName).toBe('未识别事件类型');
    expect(toCandidateCard(candidate({ eventCode: 'judgment_served' }), 'k', track).eventName).toBe('judgment_served');
  });
});
