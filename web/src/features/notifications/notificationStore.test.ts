import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { createCloudApi } from '../../cloud/cloudApi';
import { createStore } from '../../shared/store';
import { installFakeCloud, ok, type FakeAnswer } from '../../testing/cloud/fakeCloud';
import { EMPTY_NOTIFICATIONS, POLL_MS, createNotificationStore } from './notificationStore';
import type { Notification } from './notificationRows';

const LIST = 'GET /api/main/tenants/t-1/notifications';
const note = (id: string, readAt: string | null = null): Notification => ({ id, kind: 'reminder', title: id, body: null, createdAt: '2026-07-15T09:00:00Z', readAt });

let session: ReturnType<typeof createStore<{ token: string | null }>>;
function makeStore() {
  const api = createCloudApi({ getToken: () => session.get().token, getTenantId: () => 't-1', signOutLocally: () => {} }, '');
  return createNotificationStore({ api, session, now: () => new Date('2026-07-15T10:00:00Z') });
}

beforeEach(() => {
  session = createStore<{ token: string | null }>({ token: 'tok-a' });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('loading', () => {
  test('keeps the newest page with the service count, and loads never overlap', async () => {
    let release!: () => void;
    const cloud = installFakeCloud({
      [LIST]: () => new Promise<FakeAnswer>((resolve) => (release = () => resolve(ok({ records: [note('n-1')], total: 150, unread: 150 })))),
    });
    const store = makeStore();
    const first = store.load();
    await store.load();
    await vi.waitFor(() => expect(release).toBeTypeOf('function'), { timeout: 1000 });
    release();
    await first;
    expect(cloud.calls()).toEqual([`${LIST}?current=1&pageSize=50`]);
    expect(store.state.get()).toMatchObject({ unread: 150, loaded: true, loading: false, error: null });
  });

  test('a failure keeps the records and shows the message', async () => {
    let fail = false;
    installFakeCloud({ [LIST]: () => (fail ? { status: 500, body: { message: '服务暂不可用' } } : ok({ records: [note('n-1')], total: 1, unread: 1 })) });
    const store = makeStore();
    await store.load();
    fail = true;
    await store.load();
    expect(store.state.get()).toMatchObject({ records: [note('n-1')], error: '服务暂不可用', loading: false });
  });

  test('watching with polling loads at once and every minute until unsubscribed', async () => {
    vi.useFakeTimers();
    const cloud = installFakeCloud({ [LIST]: () => ok({ records: [], total: 0, unread: 0 }) });
    const store = makeStore();
    const stop = store.watch(() => {}, true);
    await vi.advanceTimersByTimeAsync(POLL_MS * 2);
    stop();
    await vi.advanceTimersByTimeAsync(POLL_MS * 2);
    expect(cloud.calls()).toHaveLength(3);
  });
});

describe('another session', () => {
  test('empties the store, and an answer to a load made before it is dropped', async () => {
    const answers: ((answer: FakeAnswer) => void)[] = [];
    installFakeCloud({ [LIST]: () => new Promise<FakeAnswer>((resolve) => answers.push(resolve)) });
    const store = makeStore();
    const before = store.load();
    await vi.waitFor(() => expect(answers).toHaveLength(1), { timeout: 1000 });
    session.set({ token: 'tok-b' });
    expect(store.state.get()).toEqual(EMPTY_NOTIFICATIONS);
    // The new session loads at once, though the old load is still out.
    const after = store.load();
    await vi.waitFor(() => expect(answers).toHaveLength(2), { timeout: 1000 });
    answers[0](ok({ records: [note('first-account')], total: 1, unread: 150 }));
    await before;
    expect(store.state.get()).toMatchObject({ records: [], unread: 0 });
    answers[1](ok({ records: [note('second-account')], total: 1, unread: 1 }));
    await after;
    expect(store.state.get()).toMatchObject({ records: [note('second-account')], unread: 1 });
  });

  test('a failed first load of the next account shows none of the previous one', async () => {
    let fail = false;
    installFakeCloud({ [LIST]: () => (fail ? 'network-failure' : ok({ records: [note('n-1')], total: 1, unread: 1 })) });
    const store = makeStore();
    await store.load();
    session.set({ token: null });
    session.set({ token: 'tok-b' });
    fail = true;
    await store.load();
    expect(store.state.get()).toMatchObject({ records: [], unread: 0, loaded: false });
  });
});

describe('read marks', () => {
  test.each([
    ['the call succeeds', ok(), '2026-07-15T10:00:00.000Z', 1],
    ['the call fails: undone', { status: 500, body: { message: '失败' } } as FakeAnswer, null, 2],
  ])('an unread one is marked at once; %s', async (_name, answer, readAt, unread) => {
    installFakeCloud({
      [LIST]: () => ok({ records: [note('n-1'), note('n-2')], total: 2, unread: 2 }),
      'POST /api/main/tenants/t-1/notifications/n-1/read': () => answer,
    });
    const store = makeStore();
    await store.load();
    const marking = store.markRead('n-1');
    expect(store.state.get()).toMatchObject({ unread: 1, records: [{ id: 'n-1', readAt: '2026-07-15T10:00:00.000Z' }, { readAt: null }] });
    if (readAt) await marking;
    else await expect(marking).rejects.toBeTruthy();
    expect(store.state.get()).toMatchObject({ unread, records: [{ id: 'n-1', readAt }, { readAt: null }] });
  });

  test('an already read or unknown notification sends nothing', async () => {
    const cloud = installFakeCloud({ [LIST]: () => ok({ records: [note('n-1', '2026-07-01T00:00:00Z')], total: 1, unread: 0 }) });
    const store = makeStore();
    await store.load();
    await store.markRead('n-1');
    await store.markRead('n-9');
    expect(cloud.calls()).toHaveLength(1);
  });

  test.each([
    ['succeeds', ok({ marked: 2 }), 0, 2],
    ['fails: nothing changes', { status: 500, body: { message: '失败' } } as FakeAnswer, 2, null],
  ])('mark all %s', async (_name, answer, unread, marked) => {
    installFakeCloud({
      [LIST]: () => ok({ records: [note('n-1'), note('n-2')], total: 2, unread: 2 }),
      'POST /api/main/tenants/t-1/notifications/read-all': () => answer,
    });
    const store = makeStore();
    await store.load();
    const all = store.markAllRead();
    // Nothing is marked before the service agrees.
    expect(store.state.get().unread).toBe(2);
    if (marked === null) await expect(all).rejects.toBeTruthy();
    else expect(await all).toBe(marked);
    expect(store.state.get().unread).toBe(unread);
    expect(store.state.get().records.every((r) => (r.readAt !== null) === (marked !== null))).toBe(true);
  });
});

test.each([
  ['matter', 'm-1', {}, { kind: 'matter', matterId: 'm-1' }],
  ['task', 't-1', {}, { kind: 'task', taskId: 't-1' }],
  ['document', 'd-1', { 'GET /api/main/tenants/t-1/documents/d-1': () => ok({ document: { id: 'd-1', containerType: 'workspace', containerId: 'w-1' } }) }, { kind: 'workspace', workspaceId: 'w-1' }],
  ['document', 'd-2', { 'GET /api/main/tenants/t-1/documents/d-2': () => ok({ document: { id: 'd-2', containerType: null, containerId: null } }) }, null],
  ['material', 'x-1', { 'GET /api/main/tenants/t-1/materials/x-1': () => ok({ material: { containerType: 'matter', containerId: 'm-3' } }) }, { kind: 'matter', matterId: 'm-3' }],
  ['daily_report', 'r-1', {}, null],
])('the target of %s %s', async (refType, refId, routes, target) => {
  installFakeCloud(routes);
  expect(await makeStore().resolveTarget(refType, refId)).toEqual(target);
});
