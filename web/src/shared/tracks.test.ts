import { ApiError, type ApiRecord } from '@vemo/norvane-api';
import { describe, expect, test, vi } from 'vitest';
import { createTrackCache, eventName, stageName, type ProcedureTrack, type TrackPair, type TrackSource } from './tracks';

const track = (caseType: string, role: string): ProcedureTrack => ({
  caseType,
  role,
  name: `${caseType}-${role}`,
  version: '1',
  initialStage: 'civil.first_instance.filing',
  stages: [
    { code: 'civil.first_instance.filing', name: '立案' },
    { code: 'civil.first_instance.trial', name: '一审审理' },
  ],
  events: [],
});

const notFound = () => new ApiError({ message: '请求的资源不存在', status: 404, code: 'NOT_FOUND' });

function source(pairs: () => Promise<TrackPair[]>, answer: (caseType: string, role: string) => Promise<unknown>) {
  const asked: string[] = [];
  const fake: TrackSource = {
    listTracks: vi.fn(pairs),
    track: vi.fn((caseType: string, role: string) => {
      asked.push(`${caseType}:${role}`);
      return answer(caseType, role) as Promise<ApiRecord>;
    }),
  };
  return { fake, asked };
}

describe('loadTracks', () => {
  test('reads the listed pairs once each; 404 is not modelled; a second load asks nothing', async () => {
    const { fake, asked } = source(
      async () => [
        { caseType: 'civil', role: 'plaintiff' },
        { caseType: 'execution', role: 'defendant' },
      ],
      async (caseType, role) => (caseType === 'civil' ? track(caseType, role) : Promise.reject(notFound())),
    );
    const loadTracks = createTrackCache(fake);
    const first = await loadTracks();
    expect(first).toEqual({ 'civil:plaintiff': track('civil', 'plaintiff'), 'execution:defendant': null });
    first['civil:plaintiff'] = null;
    expect(await loadTracks()).toEqual({ 'civil:plaintiff': track('civil', 'plaintiff'), 'execution:defendant': null });
    expect(fake.listTracks).toHaveBeenCalledTimes(1);
    expect(asked).toEqual(['civil:plaintiff', 'execution:defendant']);
  });

  test.each([
    ['the list fails', () => Promise.reject(new ApiError({ message: '服务暂时不可用，请稍后再试', status: 503, code: 'UNAVAILABLE' }))],
    ['the list is empty', async () => []],
  ])('the four fallback pairs are read when %s', async (_name, pairs) => {
    const { fake, asked } = source(pairs, async (caseType, role) => track(caseType, role));
    expect(Object.keys(await createTrackCache(fake)())).toEqual(['civil:plaintiff', 'civil:defendant', 'criminal:plaintiff', 'criminal:defendant']);
    expect(asked).toHaveLength(4);
  });

  test('another failure fails the load; what was fetched stays cached and the next load asks only the rest', async () => {
    let failing = true;
    const { fake, asked } = source(
      async () => [
        { caseType: 'civil', role: 'plaintiff' },
        { caseType: 'civil', role: 'defendant' },
      ],
      async (caseType, role) => {
        if (role === 'defendant' && failing) throw new ApiError({ message: '服务暂时不可用，请稍后再试', status: 500, code: 'INTERNAL' });
        return track(caseType, role);
      },
    );
    const loadTracks = createTrackCache(fake);
    await expect(loadTracks()).rejects.toMatchObject({ status: 500 });
    failing = false;
    expect(Object.keys(await loadTracks())).toEqual(['civil:plaintiff', 'civil:defendant']);
    expect(asked).toEqual(['civil:plaintiff', 'civil:defendant', 'civil:defendant']);
  });

  test('two loads at once share each pair request', async () => {
    const { fake, asked } = source(async () => [{ caseType: 'civil', role: 'plaintiff' }], async (caseType, role) => track(caseType, role));
    const loadTracks = createTrackCache(fake);
    const [a, b] = await Promise.all([loadTracks(), loadTracks()]);
    expect(a).toEqual(b);
    expect(asked).toEqual(['civil:plaintiff']);
  });
});

test.each([
  ['no track', null, 'civil.first_instance.trial', '未建模'],
  ['an absent track', undefined, 'civil.first_instance.trial', '未建模'],
  ['an empty code', track('civil', 'plaintiff'), '', '未建模'],
  ['a known stage', track('civil', 'plaintiff'), 'civil.first_instance.trial', '一审审理'],
  ['an unknown stage', track('civil', 'plaintiff'), 'civil.retrial', 'civil.retrial'],
])('stageName with %s', (_name, given, code, label) => {
  expect(stageName(given, code)).toBe(label);
});

test('eventName: the name in the track, else the code', () => {
  const withEvents = { ...track('civil', 'plaintiff'), events: [{ code: 'case_filed', name: '法院立案' }] };
  expect(eventName(withEvents, 'case_filed')).toBe('法院立案');
  expect(eventName(withEvents, 'appeal_filed')).toBe('appeal_filed');
  expect(eventName(null, 'case_filed')).toBe('case_filed');
});
