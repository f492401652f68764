import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { NETWORK_FAILURE_TEXT } from '../../cloud/userMessage';
import { deferred, FakeShell, installFakeShell, removeFakeShell, type Deferred } from '../../testing/fakeShell';
import {
  CHECK_FAILED,
  createUpdateStore,
  DOWNLOAD_FAILED,
  downloadPercent,
  NO_UPDATER_IN_BROWSER,
  type UpdateState,
  type UpdateStore,
} from './updateStore';

const NOW = Date.UTC(2026, 11, 17, 8, 0, 0);
const OFFER = { version: '0.1.3', notes: '修复若干问题', date: '2026-12-16T08:00:00Z' };

let store: UpdateStore;
let seen: UpdateState[];

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  store = createUpdateStore();
  seen = [];
  store.subscribe((state) => seen.push(state));
});

afterEach(() => {
  removeFakeShell();
  vi.useRealTimers();
});

function shellAnswering(check: () => unknown): FakeShell {
  return installFakeShell().handle('updater.check', check);
}

async function offered(): Promise<FakeShell> {
  const shell = shellAnswering(() => OFFER);
  await expect(store.check()).resolves.toBe(true);
  return shell;
}

// A download whose end the test decides, with progress pushed on the updater channel.
function downloadControlled(shell: FakeShell): Deferred<null> {
  const done = deferred<null>();
  shell.handle('updater.download_and_install', () => done.promise);
  return done;
}

describe('check', () => {
  test('in a plain browser it fails with its own text and asks nothing', async () => {
    await expect(store.check()).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'error', error: NO_UPDATER_IN_BROWSER, checkedAt: null });
  });

  test('an update found: the shell is asked with the 15 s limit, the offer is kept, readers see each step', async () => {
    const shell = await offered();
    expect(shell.calls).toEqual([['updater.check', { timeoutMs: 15_000 }]]);
    expect(seen.map((state) => state.phase)).toEqual(['checking', 'available']);
    expect(store.current()).toEqual({
      phase: 'available',
      version: '0.1.3',
      notes: '修复若干问题',
      downloaded: 0,
      total: null,
      error: null,
      checkedAt: NOW,
    });
    expect(seen[0]).not.toBe(seen[1]);
  });

  test('up to date clears the offered version; a later failure keeps the one offered before', async () => {
    const shell = await offered();
    shell.handle('updater.check', () => null);
    await expect(store.check()).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'upToDate', version: null, notes: null, checkedAt: NOW });

    shell.handle('updater.check', () => OFFER);
    await store.check();
    vi.setSystemTime(NOW + 1000);
    shell.handle('updater.check', () => Promise.reject('网络连接失败（fetch failed）：timeout'));
    await expect(store.check()).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'error', error: NETWORK_FAILURE_TEXT, version: '0.1.3', notes: '修复若干问题', checkedAt: NOW + 1000 });
  });

  test('a check that gets no answer within 15 seconds ends in error', async () => {
    shellAnswering(() => new Promise(() => {}));
    const outcome = store.check();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(store.current().phase).toBe('checking');
    await vi.advanceTimersByTimeAsync(1);
    await expect(outcome).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'error', error: CHECK_FAILED });
    expect(vi.getTimerCount()).toBe(0);
  });

  test.each([
    { failure: '更新清单无法读取：缺少 platforms', shown: '更新清单无法读取：缺少 platforms' },
    { failure: '网络连接失败（fetch failed）：Connection refused', shown: NETWORK_FAILURE_TEXT },
    { failure: new Error('manifest parse error'), shown: CHECK_FAILED },
  ])('a failed check shows $shown', async ({ failure, shown }) => {
    shellAnswering(() => Promise.reject(failure));
    await expect(store.check()).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'error', error: shown });
  });

  test('a notes-less offer has no notes', async () => {
    shellAnswering(() => ({ version: '0.2.0', notes: null, date: null }));
    await store.check();
    expect(store.current()).toMatchObject({ version: '0.2.0', notes: null });
  });

  test('while downloading and once installed, a check changes nothing and asks nothing', async () => {
    const shell = await offered();
    const done = downloadControlled(shell);
    const download = store.download();
    await expect(store.check()).resolves.toBe(false);
    expect(store.current().phase).toBe('downloading');
    done.resolve(null);
    await download;
    const before = store.current();
    await expect(store.check()).resolves.toBe(true);
    expect(store.current()).toBe(before);
    expect(shell.names()).toEqual(['updater.check', 'updater.download_and_install']);
  });
});

describe('a late check answer', () => {
  // Each check waits on the shell until the test answers it.
  function checksAnsweredLater(): { shell: FakeShell; answers: Deferred<unknown>[] } {
    const answers: Deferred<unknown>[] = [];
    const shell = shellAnswering(() => {
      const next = deferred<unknown>();
      answers.push(next);
      return next.promise;
    });
    return { shell, answers };
  }

  // A timed check still waits on the shell while the user starts the download offered by a manual one.
  test.each([
    { name: 'an update found', answer: (late: Deferred<unknown>) => late.resolve(OFFER) },
    { name: 'no update', answer: (late: Deferred<unknown>) => late.resolve(null) },
    { name: 'a failure', answer: (late: Deferred<unknown>) => late.reject('manifest unreachable') },
  ])('($name) leaves a running download and then an installed update alone', async ({ answer }) => {
    const { shell, answers } = checksAnsweredLater();
    const timed = store.check();
    const manual = store.check();
    answers[1].resolve(OFFER);
    await expect(manual).resolves.toBe(true);
    const done = downloadControlled(shell);
    const download = store.download();
    shell.push('updater', { event: 'Started', contentLength: 200 });
    shell.push('updater', { event: 'Progress', chunkLength: 37 });

    answer(answers[0]);
    await expect(timed).resolves.toBe(false);
    expect(store.current()).toMatchObject({ phase: 'downloading', downloaded: 37, total: 200, version: '0.1.3' });
    // The guard against a second download still holds.
    await store.download();
    expect(shell.names().filter((name) => name === 'updater.download_and_install')).toHaveLength(1);

    done.resolve(null);
    await download;
    expect(store.current().phase).toBe('ready');
  });

  test('an answer that comes after the install keeps it ready and says so', async () => {
    const { shell, answers } = checksAnsweredLater();
    const timed = store.check();
    const manual = store.check();
    answers[1].resolve(OFFER);
    await manual;
    const done = downloadControlled(shell);
    done.resolve(null);
    await store.download();
    answers[0].resolve(null);
    await expect(timed).resolves.toBe(true);
    expect(store.current()).toMatchObject({ phase: 'ready', version: '0.1.3' });
  });
});

describe('download', () => {
  test('follows the progress pushes, ends ready and stops listening', async () => {
    const shell = await offered();
    const done = downloadControlled(shell);
    const download = store.download();
    expect(store.current()).toMatchObject({ phase: 'downloading', downloaded: 0, total: null, error: null });
    shell.push('updater', { event: 'Started', contentLength: 200 });
    shell.push('updater', { event: 'Progress', chunkLength: 30 });
    shell.push('updater', { event: 'Progress', chunkLength: 7 });
    expect(store.current()).toMatchObject({ downloaded: 37, total: 200 });
    expect(downloadPercent(store.current())).toBe(19);
    shell.push('updater', { event: 'Progress', chunkLength: 163 });
    shell.push('updater', { event: 'Finished' });
    done.resolve(null);
    await download;
    expect(store.current()).toMatchObject({ phase: 'ready', downloaded: 200, version: '0.1.3' });
    expect(shell.listenerCount('updater')).toBe(0);
  });

  test('an unannounced size leaves the percentage unknown', async () => {
    const shell = await offered();
    const done = downloadControlled(shell);
    const download = store.download();
    shell.push('updater', { event: 'Started', contentLength: null });
    shell.push('updater', { event: 'Progress', chunkLength: 4096 });
    expect(store.current()).toMatchObject({ downloaded: 4096, total: null });
    expect(downloadPercent(store.current())).toBeNull();
    done.resolve(null);
    await download;
  });

  test.each([
    { failure: '更新包签名校验失败', shown: '更新包签名校验失败' },
    { failure: new Error('disk I/O'), shown: DOWNLOAD_FAILED },
  ])('a failure shows $shown and stops listening', async ({ failure, shown }) => {
    const shell = await offered();
    shell.handle('updater.download_and_install', () => Promise.reject(failure));
    await store.download();
    expect(store.current()).toMatchObject({ phase: 'error', error: shown, version: '0.1.3' });
    expect(shell.listenerCount('updater')).toBe(0);
  });

  test('does nothing without an offer, and never runs twice at once', async () => {
    const shell = shellAnswering(() => null);
    await store.check();
    await store.download();
    expect(shell.names()).toEqual(['updater.check']);

    shell.handle('updater.check', () => OFFER);
    await store.check();
    const done = downloadControlled(shell);
    const first = store.download();
    await store.download();
    done.resolve(null);
    await first;
    expect(shell.names().filter((name) => name === 'updater.download_and_install')).toHaveLength(1);
  });
});

describe('update now and restart', () => {
  test('downloads, then restarts once installed', async () => {
    const shell = await offered();
    shell.handle('updater.download_and_install', () => null).handle('process.restart', () => null);
    await store.updateNow();
    expect(shell.names().slice(1)).toEqual(['updater.download_and_install', 'process.restart']);
  });

  test('when already installed it only restarts', async () => {
    const shell = await offered();
    shell.handle('updater.download_and_install', () => null).handle('process.restart', () => null);
    await store.download();
    await store.updateNow();
    expect(shell.names().slice(1)).toEqual(['updater.download_and_install', 'process.restart']);
  });

  test('a failed download does not restart', async () => {
    const shell = await offered();
    shell.handle('updater.download_and_install', () => Promise.reject('下载中断'));
    shell.handle('process.restart', () => null);
    await store.updateNow();
    expect(store.current()).toMatchObject({ phase: 'error', error: '下载中断' });
    expect(shell.names()).not.toContain('process.restart');
  });

  test('a failed restart reaches the caller', async () => {
    const shell = await offered();
    shell.handle('updater.download_and_install', () => null).handle('process.restart', () => Promise.reject('无法重新启动'));
    await expect(store.updateNow()).rejects.toBe('无法重新启动');
  });
});

test.each([
  { downloaded: 0, total: null, percent: null },
  { downloaded: 10, total: 0, percent: null },
  { downloaded: 0, total: 200, percent: 0 },
  { downloaded: 37, total: 200, percent: 19 },
  { downloaded: 250, total: 200, percent: 100 },
])('download percent of $downloaded / $total is $percent', ({ downloaded, total, percent }) => {
  expect(downloadPercent({ downloaded, total })).toBe(percent);
});

test('an unsubscribed reader hears nothing more', async () => {
  const later: UpdateState[] = [];
  const stop = store.subscribe((state) => later.push(state));
  stop();
  await store.check();
  expect(later).toEqual([]);
  expect(seen).toHaveLength(1);
});
