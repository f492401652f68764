import { describe, expect, test } from 'vitest';
import type { Task } from '../../shared/tasks';
import { caseFile, caseItem, civilPlaintiff, matterDetail } from '../../testing/caseFakes';
import type { CaseBundle } from './caseBundle';
import { deriveCase, headerLine } from './caseDerived';

const bundle = (fields: Partial<CaseBundle> = {}): CaseBundle => ({
  detail: matterDetail(),
  plan: { applicable: true, reason: null },
  tasks: [],
  reminders: [],
  events: [],
  cause: null,
  ...fields,
});

const task = (id: string, status: string, dueAt: string | null, kind = 'manual'): Task => ({ id, status, dueAt, kind });

describe('deriveCase', () => {
  test('tasks: pending and settled by due date with undated last; deadlines pending first; the next task', () => {
    const tasks = [
      task('p-undated', 'pending', null, 'deadline'),
      task('p-late', 'pending', '2026-05-01'),
      task('d-done', 'done', '2026-01-01', 'deadline'),
      task('p-early', 'pending', '2026-04-01', 'deadline'),
      task('x-cancelled', 'cancelled', '2026-02-01', 'deadline'),
      task('s-dismissed', 'dismissed', null),
    ];
    const derived = deriveCase({ item: caseItem(), tracks: {}, bundle: bundle({ tasks }), diskFiles: [] });
    expect(derived.pendingTasks.map((t) => t.id)).toEqual(['p-early', 'p-late', 'p-undated']);
    expect(derived.settledTasks.map((t) => t.id)).toEqual(['d-done', 's-dismissed']);
    expect(derived.deadlineTasks.map((t) => t.id)).toEqual(['p-early', 'p-undated', 'd-done']);
    expect(derived.nextTask?.id).toBe('p-early');
  });

  test.each([
    ['the latest proceeding\'s stage', { 'civil:plaintiff': civilPlaintiff }, [{ sequence: 1, stage: 'filing' }, { sequence: 2, stage: 'trial' }], 'trial', '一审审理'],
    ['the first of equal sequences', { 'civil:plaintiff': civilPlaintiff }, [{ sequence: 2, stage: 'judgment' }, { sequence: 2, stage: 'trial' }], 'judgment', '判决'],
    ['the track\'s initial stage without proceedings', { 'civil:plaintiff': civilPlaintiff }, [], 'filing', '立案'],
    ['a code the track does not know', { 'civil:plaintiff': civilPlaintiff }, [{ sequence: 1, stage: 'appeal' }], 'appeal', 'appeal'],
    ['a combination not modelled', { 'civil:plaintiff': null }, [{ sequence: 1, stage: 'trial' }], 'trial', '未建模'],
    ['tracks not loaded', {}, [], null, '未建模'],
  ])('stage from %s', (_name, tracks, proceedings, code, label) => {
    const derived = deriveCase({ item: caseItem(), tracks, bundle: bundle({ detail: matterDetail({}, proceedings) }), diskFiles: [] });
    expect(derived.stageCode).toBe(code);
    expect(derived.stageLabel).toBe(label);
  });

  test('the track is the track, null when not modelled, undefined when absent', () => {
    const of = (tracks: Parameters<typeof deriveCase>[0]['tracks']) => deriveCase({ item: caseItem(), tracks, bundle: null, diskFiles: [] }).track;
    expect(of({ 'civil:plaintiff': civilPlaintiff })).toBe(civilPlaintiff);
    expect(of({ 'civil:plaintiff': null })).toBeNull();
    expect(of({ 'civil:defendant': civilPlaintiff })).toBeUndefined();
  });

  test('recent files: newest five, a missing time counting as 0; the folder flag', () => {
    const files = [caseFile('a', 5), caseFile('b', null), caseFile('c', 9), caseFile('d', 1), caseFile('e', 7), caseFile('f', 3)];
    const linked = deriveCase({ item: caseItem({ sourcePath: '/案件/甲' }), tracks: {}, bundle: null, diskFiles: files });
    expect(linked.recentFiles.map((f) => f.relativePath)).toEqual(['c', 'e', 'a', 'f', 'd']);
    expect(linked.hasSourceFolder).toBe(true);
    const bare = deriveCase({ item: caseItem(), tracks: {}, bundle: null, diskFiles: [] });
    expect(bare).toMatchObject({ recentFiles: [], hasSourceFolder: false, nextTask: null, proceeding: null });
  });
});

describe('headerLine', () => {
  const ready = (matter: Record<string, unknown>, proceedings: Array<{ sequence: number; caseNumber?: string; courtName?: string }> = []) =>
    headerLine('ready', bundle({ detail: matterDetail(matter, proceedings) }));

  test.each([
    ['the matter\'s number and court', ready({ caseNo: '(2026)京0105民初1号', court: '朝阳法院' }), '(2026)京0105民初1号 · 朝阳法院'],
    ['the latest proceeding\'s', ready({}, [{ sequence: 1, caseNumber: '一审号', courtName: '一审院' }, { sequence: 2, caseNumber: '二审号', courtName: '二审院' }]), '二审号 · 二审院'],
    ['no number yet, no court', ready({}), '案号待分配'],
    ['loading', headerLine('loading', null), '同步中…'],
    ['an error, even with an old bundle', headerLine('error', bundle()), '云端不可用'],
  ])('%s', (_name, line, expected) => {
    expect(line).toBe(expected);
  });
});
