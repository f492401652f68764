import { describe, expect, test } from 'vitest';
import { ApiError, type CloudApi } from '@vemo/norvane-api';
import type { LocalCase } from '../../platform/bridgeRecords';
import { caseCandidate, localCase } from '../../testing/builders';
import { createCloudCaseForLocal, ROLE_MISSING, syncImportedCases, type ImportSummary, type SyncContext, type SyncDeps } from './cloudSync';

const registration = (id: string, fields: Partial<LocalCase> = {}) => localCase(id, { name: `案件${id}`, ...fields });
const candidate = (id: string, caseNumber: string | null) => caseCandidate(id, { caseNumber });

const apiError = (status: number, message: string) => new ApiError({ message, status, code: `HTTP_${status}` });
// Every fake call yields to the timer queue once, so that calls made in parallel would interleave in the log.
const later = () => new Promise((resolve) => setTimeout(resolve, 0));

interface Behaviour {
  /** GET /matters/{id} per id: a failure to throw, or nothing for a 2xx. */
  getMatter?: Record<string, Error>;
  createMatter?: Error;
  updateMatter?: Error;
  bind?: Error;
  deleteLocal?: Error;
}

/** The cloud and registry calls, logged as they finish; new matters are numbered m1, m2, … */
function fakeDeps(behaviour: Behaviour = {}) {
  const log: string[] = [];
  let matters = 0;
  const step = async (line: string, failure?: Error) => {
    await later();
    log.push(line);
    if (failure) throw failure;
  };
  const main = {
    getMatter: async (id: string) => {
      await step(`GET ${id}`, behaviour.getMatter?.[id]);
      return { matter: { id } };
    },
    createMatter: async (body: { title: string; caseType?: string; role?: string }) => {
      await step(`POST ${body.title} ${body.caseType}/${body.role}`, behaviour.createMatter);
      matters += 1;
      return { matter: { id: `m${matters}` } };
    },
    updateMatter: async (id: string, body: { caseNo?: string | null }) => {
      await step(`PATCH ${id} ${body.caseNo}`, behaviour.updateMatter);
      return { matter: { id } };
    },
  } as unknown as SyncDeps['main'];
  const deps: SyncDeps = {
    main,
    bindCloudCase: (localId, cloudId) => step(`bind ${localId}→${cloudId}`, behaviour.bind),
    deleteLocalCase: (id) => step(`delete ${id}`, behaviour.deleteLocal),
  };
  return { deps, log };
}

const context = (cloudIds: string[] = [], existing: Array<[string, string]> = []): SyncContext => ({
  cloudIds: new Set(cloudIds),
  existing: new Map(existing),
});
const summary = (fields: Partial<ImportSummary>): ImportSummary => ({ created: 0, linked: 0, kept: 0, caseNoFailed: [], failed: [], ...fields });

describe('syncImportedCases, one registration', () => {
  test.each<[string, LocalCase, string | null, SyncContext, Behaviour, ImportSummary, string[]]>([
    ['kept: bound to a case of the list', registration('a', { cloudCaseId: 'c1' }), null, context(['c1']), {}, summary({ kept: 1 }), []],
    [
      'kept after the cloud confirms a case the list lacks',
      registration('a', { cloudCaseId: 'c9' }),
      '（2024）京0105民初1号',
      context(['c1']),
      {},
      summary({ kept: 1 }),
      ['GET c9'],
    ],
    [
      'linked to the case the user chose for the folder',
      registration('a'),
      '（2024）京0105民初1号',
      context(['c1'], [['/案件/a', 'c1']]),
      {},
      summary({ linked: 1 }),
      ['bind a→c1'],
    ],
    [
      'created with its case number',
      registration('a', { role: '刑事辩护' }),
      '（2025）京0105刑初88号',
      context(),
      {},
      summary({ created: 1 }),
      ['POST 案件a criminal/defendant', 'bind a→m1', 'PATCH m1 （2025）京0105刑初88号'],
    ],
    ['created without case number to write', registration('a', { role: '被告代理' }), null, context(), {}, summary({ created: 1 }), ['POST 案件a civil/defendant', 'bind a→m1']],
    [
      'created, the case number refused',
      registration('a'),
      '（2024）京0105民初1号',
      context(),
      { updateMatter: apiError(400, '案号格式不对') },
      summary({ created: 1, caseNoFailed: ['案件a'] }),
      ['POST 案件a civil/plaintiff', 'bind a→m1', 'PATCH m1 （2024）京0105民初1号'],
    ],
    [
      'bound case gone (404): created anew and rebound',
      registration('a', { cloudCaseId: 'c9' }),
      null,
      context(['c1']),
      { getMatter: { c9: apiError(404, '请求的资源不存在') } },
      summary({ created: 1 }),
      ['GET c9', 'POST 案件a civil/plaintiff', 'bind a→m1'],
    ],
    [
      'bound case gone (404): linked to the chosen case',
      registration('a', { cloudCaseId: 'c9' }),
      null,
      context(['c1'], [['/案件/a', 'c1']]),
      { getMatter: { c9: apiError(404, '请求的资源不存在') } },
      summary({ linked: 1 }),
      ['GET c9', 'bind a→c1'],
    ],
    [
      'bound case unknown (check failed): failed and kept',
      registration('a', { cloudCaseId: 'c9' }),
      null,
      context(['c1']),
      { getMatter: { c9: apiError(503, '服务暂时不可用，请稍后再试') } },
      summary({ failed: [{ name: '案件a', message: '服务暂时不可用，请稍后再试' }] }),
      ['GET c9'],
    ],
    [
      'new registration without role: failed and removed',
      registration('a', { role: '待确认' }),
      null,
      context(),
      {},
      summary({ failed: [{ name: '案件a', message: ROLE_MISSING }] }),
      ['delete a'],
    ],
    [
      'bound case gone and no role: failed, kept since it has a cloud id',
      registration('a', { role: '待确认', cloudCaseId: 'c9' }),
      null,
      context(),
      { getMatter: { c9: apiError(404, '请求的资源不存在') } },
      summary({ failed: [{ name: '案件a', message: ROLE_MISSING }] }),
      ['GET c9'],
    ],
    [
      'new matter refused: failed and removed, a failed removal ignored',
      registration('a'),
      null,
      context(),
      { createMatter: apiError(500, '服务暂时不可用，请稍后再试'), deleteLocal: new Error('gone') },
      summary({ failed: [{ name: '案件a', message: '服务暂时不可用，请稍后再试' }] }),
      ['POST 案件a civil/plaintiff', 'delete a'],
    ],
    [
      'bind refused with a bridge message: that text, and removed',
      registration('a'),
      null,
      context(),
      { bind: '写入案件索引失败：disk full' as unknown as Error },
      summary({ failed: [{ name: '案件a', message: '写入案件索引失败：disk full' }] }),
      ['POST 案件a civil/plaintiff', 'bind a→m1', 'delete a'],
    ],
    [
      'a failure without text gets the fallback',
      registration('a', { cloudCaseId: 'c9' }),
      null,
      context(),
      { getMatter: { c9: new TypeError('undefined is not a function') } },
      summary({ failed: [{ name: '案件a', message: '云端同步失败' }] }),
      ['GET c9'],
    ],
  ])('%s', async (_case, local, caseNumber, ctx, behaviour, expected, calls) => {
    const { deps, log } = fakeDeps(behaviour);
    const candidates = [candidate(local.id, caseNumber)];
    expect(await syncImportedCases(deps, [local], candidates, ctx)).toEqual(expected);
    expect(log).toEqual(calls);
  });
});

describe('syncImportedCases, several registrations', () => {
  test('strictly one after another, in the order given, a failure stopping only its own registration', async () => {
    const { deps, log } = fakeDeps({ getMatter: { gone: apiError(404, '请求的资源不存在') } });
    const registrations = [
      registration('b', { role: '被告代理' }),
      registration('x', { role: '待确认' }),
      registration('a', { cloudCaseId: 'gone' }),
      registration('k', { cloudCaseId: 'c1' }),
    ];
    const candidates = [candidate('a', '（2024）京0105民初2号'), candidate('b', '（2024）京0105民初1号')];
    const result = await syncImportedCases(deps, registrations, candidates, context(['c1']));
    expect(result).toEqual(summary({ created: 2, kept: 1, failed: [{ name: '案件x', message: ROLE_MISSING }] }));
    expect(log).toEqual([
      'POST 案件b civil/defendant',
      'bind b→m1',
      'PATCH m1 （2024）京0105民初1号',
      'delete x',
      'GET gone',
      'POST 案件a civil/plaintiff',
      'bind a→m2',
      'PATCH m2 （2024）京0105民初2号',
    ]);
  });
});

describe('createCloudCaseForLocal', () => {
  test('sends the registration name and the mapped type and role, with no cause', async () => {
    const bodies: unknown[] = [];
    const { deps } = fakeDeps();
    const main = deps.main as CloudApi['main'];
    const create = main.createMatter;
    main.createMatter = async (body) => {
      bodies.push(body);
      return create(body);
    };
    expect(await createCloudCaseForLocal(deps, registration('a'), { caseType: 'civil', role: 'plaintiff' }, null)).toEqual({
      matterId: 'm1',
      caseNoFailed: false,
    });
    expect(bodies).toEqual([{ title: '案件a', caseType: 'civil', role: 'plaintiff', causeCode: null, smallClaims: false, foreignRelated: false }]);
  });

  test('a failed bind fails the whole step', async () => {
    const { deps } = fakeDeps({ bind: new Error('本地登记失败') });
    await expect(createCloudCaseForLocal(deps, registration('a'), { caseType: 'civil', role: 'plaintiff' }, '号')).rejects.toThrow('本地登记失败');
  });
});
