// The page inside the window: its origin, the content-security policy, the script bridge's answers,
// and a screenshot of the window once the web client shows its first heading.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, BUILD_DIR, waitFor, stopAll } from './harness.mjs';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
});

after(() => stopAll(session, desktop));

test('the page is vemo://app in a secure context with the shell object', async () => {
  const page = await session.execute(`return {
    origin: location.origin,
    secure: isSecureContext,
    invoke: typeof window.__VEMO_SHELL__?.invoke,
    listen: typeof window.__VEMO_SHELL__?.listen,
    uuid: typeof crypto.randomUUID,
  }`);
  assert.deepEqual(page, { origin: 'vemo://app', secure: true, invoke: 'function', listen: 'function', uuid: 'function' });
});

test('an inserted inline script does not run', async () => {
  const outcome = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    // A script let through runs as it is inserted; a refused one is reported by this event.
    document.addEventListener('securitypolicyviolation', (e) => done({ ran: document.documentElement.dataset.inlineRan ?? null, violated: e.violatedDirective }), { once: true });
    const script = document.createElement('script');
    script.textContent = 'document.documentElement.dataset.inlineRan = "yes"';
    document.body.appendChild(script);`);
  assert.equal(outcome.ran, null);
  assert.match(String(outcome.violated), /^script-src/);
});

test('a fetch to a loopback port outside the policy rejects and reaches nothing', async () => {
  let requests = 0;
  const fixture = createServer((req, res) => {
    requests += 1;
    res.setHeader('access-control-allow-origin', '*');
    res.end('reached');
  });
  await new Promise((resolve) => fixture.listen(0, '127.0.0.1', resolve));
  try {
    const url = `http://127.0.0.1:${fixture.address().port}/probe`;
    // The fixture itself answers when asked directly, so a silent page fetch means the policy stopped it.
    assert.equal(await (await fetch(url)).text(), 'reached');
    requests = 0;
    const outcome = await session.executeAsync(
      `const [url, done] = arguments;
       fetch(url).then((r) => done('resolved ' + r.status), (e) => done('rejected ' + e.name));`,
      url,
    );
    assert.equal(outcome, 'rejected TypeError');
    assert.equal(requests, 0);
  } finally {
    fixture.close();
  }
});

test('the bridge rejects with plain strings', async () => {
  const cases = [
    { name: 'scan_case_root', args: { root_path: '/tmp' }, expect: /rootPath/ },
    { name: 'scan_case_roots', args: { rootPath: '/tmp' }, expect: /^未知命令：scan_case_roots$/ },
    { name: 'window.set_title', args: { title: 'x' }, expect: /^操作不被允许：window\.set_title$/ },
    { name: 'opener.open_url', args: { url: 'file:///etc/passwd' }, expect: /file:\/\/\/etc\/passwd/ },
  ];
  for (const c of cases) {
    const reply = await session.invoke(c.name, c.args);
    assert.equal(reply.errType, 'string', `${c.name}: ${JSON.stringify(reply)}`);
    assert.match(reply.err, c.expect);
  }
  assert.deepEqual(desktop.requests(), []);
  assert.deepEqual(await session.invoke('app.version', {}), { ok: '0.1.2' });
});

// Xvfb has no microphone: the test build offers WebKit's mock capture devices instead. (Under
// automation WebKit grants capture itself, so the shell's permission rule is not what this shows.)
test('the test build offers a microphone to the page', async () => {
  const outcome = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    navigator.mediaDevices.getUserMedia({ audio: true }).then(
      (stream) => { const kinds = stream.getTracks().map((t) => t.kind); stream.getTracks().forEach((t) => t.stop()); done(kinds); },
      (e) => done('refused ' + e.name));`);
  assert.deepEqual(outcome, ['audio']);
});

test('screenshot of the window once the first heading shows', async () => {
  const heading = await waitFor('a displayed heading', async () => {
    const id = await session.find('h1, h2, h3').catch(() => null);
    return id && (await session.cmd('GET', `/element/${id}/displayed`)) ? id : null;
  });
  assert.ok(heading);
  await session.painted();
  const png = Buffer.from(await session.screenshot(), 'base64');
  assert.deepEqual([...png.subarray(1, 4)].map((b) => String.fromCharCode(b)).join(''), 'PNG');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1440, 920]);
  const dir = join(BUILD_DIR, 'artifacts');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'desktop-page.png'), png);
  const [window] = desktop.windows();
  const framed = desktop.screenshotWindow(window.id, join(dir, 'desktop-window.png'));
  assert.deepEqual(framed, { width: desktop.frame(window.id).outer.width, height: desktop.frame(window.id).outer.height });
});
