// The web client's cloud requests and speech socket through the window's HTTP and WebSocket facilities,
// against loopback stand-ins of the API origin, the object store and a host outside the scope.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Desktop, Session, stopAll } from './harness.mjs';
import { Fixture, SPEECH_PATH, CLOSE_REQUEST } from './fixture-server.mjs';

let fixture;
let desktop;
let session;

before(async () => {
  fixture = await Fixture.start();
  desktop = await Desktop.start({
    env: { VEMO_E2E_API_ORIGIN: fixture.api.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: fixture.store.origin },
  });
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { script: 180000 });
  await session.open('shell-harness.html', 'window.__VEMO_HARNESS__');
});

// The fixture closes even when ending the desktop fails: its listening servers would keep this file's
// process alive.
after(() => stopAll(session, desktop, fixture));

beforeEach(() => fixture.clearHits());

const apiHits = (path) => fixture.api.hits.filter((hit) => hit.path === path);

test('a JSON answer and a 204 come through the client transport', async () => {
  const outcome = await session.harness(
    `const [api] = args;
     const json = await harness.apiTransport({ method: 'GET', url: api + '/api/test/json', headers: { Accept: 'application/json', Authorization: 'Bearer tok-1' } });
     const empty = await harness.apiTransport({ method: 'DELETE', url: api + '/api/test/empty', headers: {} });
     return { json, empty };`,
    fixture.api.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.empty, { status: 204, data: null });
  assert.equal(outcome.value.json.status, 200);
  assert.deepEqual(outcome.value.json.data, { greeting: '你好', method: 'GET', authorization: 'Bearer tok-1' });
  assert.equal(apiHits('/api/test/empty')[0]?.method, 'DELETE');
});

test('a 401 through the cloud client signs the session out', async () => {
  const outcome = await session.harness(
    `const [api] = args;
     harness.sessionStore.commit({ token: 'tok-401', tenantId: 'tenant-1', email: 'a@vemo.test' });
     const cloud = harness.createCloudApi(api);
     let failure = null;
     try {
       await cloud.iam.me();
     } catch (e) {
       failure = { status: e.status, code: e.code, message: e.message };
     }
     return { failure, session: harness.sessionStore.current() };`,
    fixture.api.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.failure, { status: 401, code: 'UNAUTHORIZED', message: '登录已过期，请重新登录' });
  assert.deepEqual(outcome.value.session, { token: null, tenantId: null, email: null });
  const [hit] = apiHits('/api/iam/users/me');
  assert.equal(hit.headers.authorization, 'Bearer tok-401');
});

test('a streamed event body reaches the page while the answer still arrives', async () => {
  const outcome = await session.harness(
    `const [api] = args;
     const response = await harness.platformFetch(api + '/api/test/events', { headers: { Accept: 'text/event-stream' } });
     const reader = response.body.getReader();
     const decoder = new TextDecoder();
     let text = '';
     let firstEventAt = null;
     for (;;) {
       const { done, value } = await reader.read();
       if (done) break;
       text += decoder.decode(value, { stream: true });
       if (firstEventAt === null && text.includes('\\n\\n')) firstEventAt = Date.now();
     }
     return { status: response.status, type: response.headers.get('content-type'), text, lead: Date.now() - firstEventAt };`,
    fixture.api.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.equal(outcome.value.status, 200);
  assert.match(outcome.value.type, /^text\/event-stream/);
  const events = outcome.value.text.split('\n\n').filter(Boolean).map((block) => JSON.parse(block.split('data: ')[1]));
  assert.deepEqual(events, [1, 2, 3, 4].map((seq) => ({ seq, text: `第${seq}段` })));
  // The fixture spends about 2.1 s between its first and last event.
  assert.ok(outcome.value.lead >= 1000, `first event only ${outcome.value.lead} ms before the end`);
});

test('an abort while the body arrives rejects in the page and closes the connection at the server', async () => {
  const outcome = await session.harness(
    `const [api] = args;
     const controller = new AbortController();
     const response = await harness.platformFetch(api + '/api/test/slow', { signal: controller.signal });
     const reader = response.body.getReader();
     const first = await reader.read();
     controller.abort();
     try {
       await reader.read();
       return { firstLength: first.value.length, rejected: null };
     } catch (e) {
       return { firstLength: first.value.length, rejected: e.name };
     }`,
    fixture.api.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.ok(outcome.value.firstLength > 0);
  assert.equal(outcome.value.rejected, 'AbortError');
  // Without the close the fixture would go on writing for a minute.
  const hit = await fixture.waitFor('the slow answer to be cut off', () => apiHits('/api/test/slow').find((h) => h.closedEarly));
  assert.equal(hit.finished, false);
});

test('a request past the time limit ends as a timeout, and a dropped connection as a network failure', async () => {
  const outcome = await session.harness(
    `const [api] = args;
     const failure = async (request) => {
       try {
         await harness.apiTransport(request);
         return null;
       } catch (e) {
         return { code: e.code, message: e.message };
       }
     };
     let dropped = null;
     try {
       await harness.platformFetch(api + '/api/test/dropped');
     } catch (e) {
       dropped = { name: e.name, message: e.message };
     }
     return {
       timedOut: await failure({ method: 'GET', url: api + '/api/test/slow', headers: {}, timeoutMs: 1500 }),
       droppedThroughTransport: await failure({ method: 'GET', url: api + '/api/test/dropped', headers: {} }),
       dropped,
     };`,
    fixture.api.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.timedOut, { code: 'TIMEOUT', message: '网络不可用，请求超时' });
  assert.deepEqual(outcome.value.droppedThroughTransport, { code: 'NETWORK_ERROR', message: '网络不可用' });
  assert.equal(outcome.value.dropped.name, 'TypeError');
  assert.match(outcome.value.dropped.message, /fetch failed/);
  // The timer's abort reaches the server as a closed connection, not a request left running.
  await fixture.waitFor('the timed-out answer to be cut off', () => apiHits('/api/test/slow').find((h) => h.closedEarly));
});

test('an origin outside the scope, and a redirect to one, are refused without reaching it', async () => {
  const outcome = await session.harness(
    `const [api, outside] = args;
     const attempt = async (url) => {
       try {
         const response = await harness.platformFetch(url);
         return { status: response.status };
       } catch (e) {
         return { name: e.name, message: e.message };
       }
     };
     return {
       direct: await attempt(outside + '/api/test/json'),
       redirected: await attempt(api + '/api/test/redirect-outside'),
       inside: await attempt(api + '/api/test/redirect-inside'),
     };`,
    fixture.api.origin,
    fixture.outside.origin,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.direct, { name: 'TypeError', message: `不允许访问该地址：${fixture.outside.origin}/api/test/json` });
  assert.equal(outcome.value.redirected.name, 'TypeError');
  assert.match(outcome.value.redirected.message, /^不允许访问该地址：/);
  assert.ok(outcome.value.redirected.message.includes(fixture.outside.origin), outcome.value.redirected.message);
  // A redirect that stays inside the scope is followed.
  assert.deepEqual(outcome.value.inside, { status: 200 });
  assert.equal(apiHits('/api/test/redirect-outside').length, 1);
  assert.equal(apiHits('/api/test/json').length, 1);
  assert.deepEqual(fixture.outside.hits, []);
});

test('a 20 MiB form upload arrives with the file part byte-exact', async () => {
  const SIZE = 20 * 1024 * 1024;
  const outcome = await session.harness(
    `const [store, size] = args;
     const bytes = new Uint8Array(size);
     for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytes.subarray(at, Math.min(size, at + 65536)));
     const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
     const form = new FormData();
     form.append('purpose', '证据材料');
     form.append('file', new Blob([bytes], { type: 'application/pdf' }), '起诉状.pdf');
     const response = await harness.platformFetch(store + '/upload', { method: 'POST', body: form });
     return {
       status: response.status,
       answer: await response.json(),
       sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join(''),
     };`,
    fixture.store.origin,
    SIZE,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.equal(outcome.value.status, 200, JSON.stringify(outcome.value.answer));
  assert.deepEqual(outcome.value.answer, {
    file: { sha256: outcome.value.sha256, size: SIZE, filename: '起诉状.pdf', mimeType: 'application/pdf' },
    fields: { purpose: '证据材料' },
  });
  const [hit] = fixture.store.hits;
  assert.match(hit.headers['content-type'], /^multipart\/form-data; boundary=/);
});

test('the speech socket echoes text and binary byte-exact, and both ends close it', async () => {
  const binary = Buffer.alloc(3200);
  for (let i = 0; i < binary.length; i += 1) binary[i] = (i * 37 + 11) % 256;
  const outcome = await session.harness(
    `const [url, binaryBase64, closeRequest] = args;
     const decode = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
     const encode = (bytes) => btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
     const run = async (steps) => {
       const messages = [];
       let wake = () => {};
       const socket = await harness.connectSocket(url, (message) => {
         messages.push(message.kind === 'binary' ? { kind: 'binary', data: encode(message.data) } : message);
         wake();
       });
       const next = (count) => new Promise((resolve) => {
         wake = () => { if (messages.length >= count) resolve(); };
         wake();
       });
       await steps(socket, next);
       return messages;
     };
     const echoed = await run(async (socket, next) => {
       await socket.sendText('你好，维墨');
       await next(1);
       await socket.sendBinary(decode(binaryBase64));
       await next(2);
       await socket.disconnect();
     });
     const closedByServer = await run(async (socket, next) => {
       await socket.sendText(closeRequest + '4001');
       await next(1);
     });
     return { echoed, closedByServer };`,
    `ws://${fixture.api.origin.slice('http://'.length)}${SPEECH_PATH}`,
    binary.toString('base64'),
    CLOSE_REQUEST,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.echoed, [
    { kind: 'text', data: '你好，维墨' },
    { kind: 'binary', data: binary.toString('base64') },
  ]);
  assert.deepEqual(outcome.value.closedByServer, [{ kind: 'close', code: 4001 }]);
  await fixture.waitFor('both sockets to close', () => fixture.socketCloses.length === 2);
  // The page's disconnect is a normal close; the second socket's close echoes the server's code.
  assert.deepEqual(fixture.socketCloses.map((c) => c.code).sort(), [1000, 4001]);
});

test('a socket address other than the API origin\'s speech stream is refused without connecting', async () => {
  const api = fixture.api.origin.slice('http://'.length);
  const outside = fixture.outside.origin.slice('http://'.length);
  const urls = [`ws://${outside}${SPEECH_PATH}`, `ws://${api}/api/ai/other`, `wss://${api}${SPEECH_PATH}`];
  const outcome = await session.harness(
    `const answers = [];
     for (const url of args[0]) {
       try {
         const socket = await harness.connectSocket(url, () => {});
         await socket.disconnect();
         answers.push({ url, connected: true });
       } catch (e) {
         answers.push({ url, message: e.message });
       }
     }
     return answers;`,
    urls,
  );
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(
    outcome.value,
    urls.map((url) => ({ url, message: `不允许连接该地址：${url}` })),
  );
  assert.deepEqual(fixture.outside.hits, []);
  assert.deepEqual(fixture.api.hits, []);
});

test('the page reads the version from the shell, and its speech address follows the test origin', async () => {
  const outcome = await session.harness('return { version: await harness.appVersion(), speech: harness.speechStreamUrl() };');
  assert.equal(outcome.error, undefined, outcome.error);
  // The test build aims the facilities and the page's cloud address at the fixture.
  const deploy = Object.fromEntries(
    readFileSync(new URL('../../deploy/deploy.env', import.meta.url), 'utf8')
      .split('\n')
      .filter((line) => /^[A-Z_]+=/.test(line))
      .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
  );
  assert.deepEqual(outcome.value, {
    version: deploy.VEMO_VERSION,
    speech: `${fixture.api.origin.replace(/^http/, 'ws')}${SPEECH_PATH}`,
  });
});
