import { afterEach, beforeEach, describe, expect, test, vi, type Mock } from 'vitest';
import { createCaseSnapshotStore, EMPTY_SNAPSHOT, type CaseItem, type CaseListSnapshot } from '../features/cases/caseListSnapshot';
import { CASE_NOT_FOUND, NO_PAGE_FOR_TARGET, createFrameController } from './frameController';
import { INITIAL_SIGNALS, consume, send } from './signals';

function item(id: string, name = id): CaseItem {
  return { id, matterId: id, localId: null, name, caseType: 'civil', role: 'plaintiff', roleLabel: '原告代理', status: 'active', updatedAt: '', sourcePath: null, fileCount: 0, latestModified: null };
}

let answers: CaseListSnapshot[];
let warn: Mock<(text: string) => void>;
let info: Mock<(text: string) => void>;
function makeFrame() {
  let call = 0;
  const snapshot = createCaseSnapshotStore(async () => answers[Math.min(call++, answers.length - 1)], () => 'x');
  return createFrameController({ snapshot, warn, info });
}

beforeEach(() => {
  answers = [EMPTY_SNAPSHOT];
  warn = vi.fn();
  info = vi.fn();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('signals', () => {
  test('sending the same value twice still moves the counter', () => {
    const once = send(INITIAL_SIGNALS.segment, '待办');
    expect(send(once, '待办')).toEqual({ value: '待办', n: 2 });
  });

  test.each([
    ['create', { createCase: 0 }],
    ['segment', { segment: { value: '待办', n: 0 } }],
    ['chatImport', { chatImport: { value: null, n: 1 } }],
  ] as const)('consuming %s', (which, expected) => {
    const sent = {
      ...INITIAL_SIGNALS,
      createCase: 3,
      segment: send(INITIAL_SIGNALS.segment, '待办'),
      chatImport: send(INITIAL_SIGNALS.chatImport, { conversationId: 'conv-1', selections: [{ messageId: 'u1', start: 0, end: 4 }] }),
    };
    expect(consume(sent, which)).toEqual({ ...sent, ...expected });
  });
});

describe('navigation', () => {
  test('importing chat messages goes to the case list with the conversation and its selections', () => {
    const frame = makeFrame();
    const handOver = { conversationId: 'conv-1', selections: [{ messageId: 'u1', start: 0, end: 4 }] };
    frame.importChat(handOver);
    expect(frame.navigation.get()).toEqual({ view: 'cases', openCase: null });
    expect(frame.state.get().signals.chatImport).toEqual({ value: handOver, n: 1 });
  });
  test('going to a view closes the case, expands the pane, clears the focused task, and reloads for the case views', async () => {
    const frame = makeFrame();
    frame.openCaseRow(item('m-1'));
    frame.togglePane();
    await frame.openTarget({ kind: 'task', taskId: 't-1' });
    expect(frame.state.get().focusedTaskId).toBe('t-1');
    const reload = vi.spyOn(frame.snapshot, 'reload');
    frame.navigate('chat');
    expect(frame.navigation.get()).toEqual({ view: 'chat', openCase: null });
    expect(frame.state.get()).toMatchObject({ paneCollapsed: false, focusedTaskId: null });
    expect(reload).not.toHaveBeenCalled();
    frame.navigate('schedule');
    expect(reload).toHaveBeenCalledTimes(1);
    frame.dispose();
  });

  test('an open case follows its row in a new snapshot', async () => {
    answers = [{ ...EMPTY_SNAPSHOT, cases: [item('m-1', '改名后')] }];
    const frame = makeFrame();
    frame.openCaseRow(item('m-1', '原名'), 'tasks');
    await frame.snapshot.reload();
    expect(frame.navigation.get().openCase).toEqual({ item: item('m-1', '改名后'), tab: 'tasks' });
  });

  test('the case page changes the open item, only of its own case; a removed case goes back to a reloaded list', async () => {
    const frame = makeFrame();
    frame.openCaseRow(item('m-1', '原名'), 'files');
    frame.caseUpdated(item('m-2', '别的案件'));
    expect(frame.navigation.get().openCase?.item.name).toBe('原名');
    frame.caseUpdated(item('m-1', '新名'));
    expect(frame.navigation.get().openCase).toEqual({ item: item('m-1', '新名'), tab: 'files' });
    const reload = vi.spyOn(frame.snapshot, 'reload');
    frame.caseRemoved();
    expect(frame.navigation.get()).toEqual({ view: 'cases', openCase: null });
    expect(reload).toHaveBeenCalledTimes(1);
  });

  test('a case by id is looked up again after a reload; a missing one warns and leaves the view', async () => {
    answers = [EMPTY_SNAPSHOT, { ...EMPTY_SNAPSHOT, cases: [item('m-2')] }];
    const frame = makeFrame();
    await frame.snapshot.reload();
    await frame.openTarget({ kind: 'matter', matterId: 'm-2', tab: 'files' });
    expect(frame.navigation.get()).toEqual({ view: 'cases', openCase: { item: item('m-2'), tab: 'files' } });
    frame.navigate('workbench');
    await frame.openCaseById('m-gone');
    expect(warn).toHaveBeenCalledWith(CASE_NOT_FOUND);
    expect(frame.navigation.get()).toEqual({ view: 'workbench', openCase: null });
  });

  test.each([
    ['no target', null, undefined, 'chat', NO_PAGE_FOR_TARGET],
    ['a daily report without target', null, 'daily_report', 'workbench', null],
    ['a workspace', { kind: 'workspace' as const, workspaceId: 'w-1' }, undefined, 'workspaces', null],
  ])('opening %s', async (_name, target, kind, view, toast) => {
    const frame = makeFrame();
    frame.navigate('chat');
    await frame.openTarget(target, kind);
    expect(frame.navigation.get().view).toBe(view);
    if (toast) expect(info).toHaveBeenCalledWith(toast);
    else expect(info).not.toHaveBeenCalled();
    if (target?.kind === 'workspace') expect(frame.state.get().signals.workspaceFocus).toEqual({ value: 'w-1', n: 1 });
  });

  test('the rail back to the workspaces lets go of the opened one', async () => {
    const frame = makeFrame();
    await frame.openTarget({ kind: 'workspace', workspaceId: 'w-1' });
    frame.navigate('workspaces');
    expect(frame.state.get().signals.workspaceFocus.value).toBeNull();
    await frame.openTarget({ kind: 'workspace', workspaceId: 'w-1' });
    expect(frame.state.get().signals.workspaceFocus.value).toBe('w-1');
  });

  test('the pane stops animating 240 ms after the last toggle', () => {
    vi.useFakeTimers();
    const frame = makeFrame();
    frame.togglePane();
    vi.advanceTimersByTime(200);
    frame.togglePane();
    vi.advanceTimersByTime(200);
    expect(frame.state.get()).toMatchObject({ paneCollapsed: false, paneAnimating: true });
    vi.advanceTimersByTime(40);
    expect(frame.state.get().paneAnimating).toBe(false);
  });
});
