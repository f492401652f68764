import { describe, expect, test } from 'vitest';
import { addDays, formatDay } from '../../shared/dates';
import type { Task } from '../../shared/tasks';
import type { ProcedureTrack } from '../../shared/tracks';
import { EMPTY_SNAPSHOT, type CaseItem, type CaseListSnapshot, type MatterDetail } from './caseListSnapshot';
import { avatarLetter, caseListRow, caseListRows, segmentCounts, shownRows, updatedLabel } from './caseListRows';

const TODAY = new Date(2026, 2, 10, 18, 0);
const dueIn = (days: number) => formatDay(addDays(TODAY, days));

const item = (id: string, fields: Partial<CaseItem> = {}): CaseItem => ({
  id,
  matterId: id,
  localId: null,
  name: `案件${id}`,
  caseType: 'civil',
  role: 'plaintiff',
  roleLabel: '原告代理',
  status: 'active',
  updatedAt: '2026-03-01T08:00:00Z',
  sourcePath: null,
  fileCount: 0,
  latestModified: null,
  ...fields,
});

const task = (matterId: string, dueAt: string | null, title = '提交证据'): Task => ({ id: `t-${matterId}`, matterId, status: 'pending', title, dueAt });

const track: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事一审（原告）',
  version: '1',
  initialStage: 'civil.first_instance.filing',
  stages: [
    { code: 'civil.first_instance.filing', name: '立案' },
    { code: 'civil.first_instance.trial', name: '开庭审理' },
  ],
  events: [],
};

const detail = (fields: Partial<MatterDetail['matter']> = {}, proceedings: MatterDetail['proceedings'] = []): MatterDetail => ({
  matter: { id: 'x', ...fields },
  proceedings,
});

const snapshotOf = (fields: Partial<CaseListSnapshot>): CaseListSnapshot => ({ ...EMPTY_SNAPSHOT, ...fields });

describe('next task and due labels', () => {
  test.each([
    ['due yesterday', -1, '已逾期 1 天', true],
    ['due today', 0, 'D-0', true],
    ['due in 3 days', 3, 'D-3', true],
    ['due in 4 days', 4, 'D-4', false],
    ['undated', null, '待确认', false],
  ])('a task %s', (_name, days, label, dueSoon) => {
    const next = task('m', days === null ? null : dueIn(days));
    const row = caseListRow(item('m'), snapshotOf({ nextByMatter: { m: next } }), TODAY);
    expect([row.nextTitle, row.days, row.dueLabel, row.hasPending, row.dueSoon]).toEqual(['提交证据', days, label, true, dueSoon]);
  });

  test('without a pending task', () => {
    const row = caseListRow(item('m'), EMPTY_SNAPSHOT, TODAY);
    expect([row.nextTask, row.nextTitle, row.days, row.dueLabel, row.hasPending, row.dueSoon]).toEqual([null, '暂无待办', null, '', false, false]);
  });
});

describe('case number, court and stage', () => {
  const proceedings = [
    { sequence: 1, caseNumber: '（2025）京0105民初1号', courtName: '北京市朝阳区人民法院', stage: 'civil.first_instance.filing' },
    { sequence: 2, caseNumber: '（2026）京03民终7号', courtName: '北京市第三中级人民法院', stage: 'civil.first_instance.trial' },
    { sequence: 2, caseNumber: '（2026）京03民终8号', courtName: '另一法院', stage: 'civil.unknown' },
  ];
  test.each<[string, MatterDetail | null, Record<string, ProcedureTrack | null>, [string | null, boolean, string | null, string | null]]>([
    ['no detail', null, { 'civil:plaintiff': track }, [null, true, null, '立案']],
    ['the matter own number and court', detail({ caseNo: '（2026）京0105民初9号', court: '北京市海淀区人民法院' }, proceedings), {}, ['（2026）京0105民初9号', false, '北京市海淀区人民法院', null]],
    ['the latest proceeding (first of equal sequences)', detail({}, proceedings), { 'civil:plaintiff': track }, ['（2026）京03民终7号', false, '北京市第三中级人民法院', '开庭审理']],
    ['nothing known yet', detail(), { 'civil:plaintiff': track }, ['案号待分配', false, null, '立案']],
    ['a pair without model', detail(), { 'civil:plaintiff': null }, ['案号待分配', false, null, '未建模']],
  ])('%s', (_name, given, tracks, [caseNumber, detailFailed, courtName, stage]) => {
    const row = caseListRow(item('m'), snapshotOf({ details: { m: given }, tracks }), TODAY);
    expect([row.caseNumber, row.detailFailed, row.courtName, row.stageName]).toEqual([caseNumber, detailFailed, courtName, stage]);
  });

  test('an unknown stage code shows as the code', () => {
    const row = caseListRow(item('m'), snapshotOf({ details: { m: detail({}, [{ sequence: 1, stage: 'civil.retrial' }]) }, tracks: { 'civil:plaintiff': track } }), TODAY);
    expect(row.stageName).toBe('civil.retrial');
  });
});

describe('segments, role filter and search', () => {
  const snapshot = snapshotOf({
    cases: [
      item('overdue', { name: '甲公司诉乙借款合同纠纷' }),
      item('later', { role: 'defendant', roleLabel: '被告代理' }),
      item('undated'),
      item('closed', { status: 'closed', role: 'defendant', roleLabel: '被告代理' }),
    ],
    nextByMatter: { overdue: task('overdue', dueIn(-1)), later: task('later', dueIn(10)), undated: task('undated', null) },
    details: {
      overdue: detail({}, [{ sequence: 1, courtName: '上海市浦东新区人民法院', caseNumber: '（2026）沪0115民初42号' }]),
      later: null,
      undated: detail({ caseNo: '（2026）京0105民初3号' }),
      closed: detail(),
    },
  });
  const rows = caseListRows(snapshot, TODAY);

  test('counts every segment over all rows', () => {
    expect(segmentCounts(rows)).toEqual({ all: 4, attention: 3, dueSoon: 1, active: 3, closed: 1 });
  });

  test.each([
    ['all', '全部角色', '', ['overdue', 'later', 'undated', 'closed']],
    ['attention', '全部角色', '', ['overdue', 'later', 'undated']],
    ['dueSoon', '全部角色', '', ['overdue']],
    ['closed', '全部角色', '', ['closed']],
    ['all', '被告代理', '', ['later', 'closed']],
    ['all', '全部角色', '  浦东新区 ', ['overdue']],
    ['all', '全部角色', '京0105', ['undated']],
    ['all', '全部角色', '借款', ['overdue']],
    ['active', '被告代理', '借款', []],
  ] as const)('segment %s, role %s, search %j', (segment, role, search, ids) => {
    expect(shownRows(rows, { segment, role, search }).map((row) => row.item.id)).toEqual(ids);
  });
});

test('the preservation alert of the matter rides on its row', () => {
  const alert = { task: task('m', dueIn(2), '【保全】冻结'), level: 'urgent' as const, days: 2 };
  expect(caseListRow(item('m'), snapshotOf({ preservationByMatter: { m: alert } }), TODAY).preservation).toBe(alert);
});

test.each([
  ['张三诉李四', '张'],
  ['ABC 公司合同纠纷', '公'],
  ['  abc ', 'a'],
  ['   ', '案'],
  ['', '案'],
])('avatar letter of %j is %j', (name, letter) => {
  expect(avatarLetter(name)).toBe(letter);
});

test.each([
  ['2026-03-01T23:30:00Z', '3月1日 更新'],
  ['2026-12-25', '12月25日 更新'],
  ['', ''],
])('updated label of %j', (updatedAt, label) => {
  expect(updatedLabel(updatedAt)).toBe(label);
});
