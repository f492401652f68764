// Self-update through the window: the program runs from a copy in a temporary install folder; the
// fixture's object store publishes a manifest and a signed package (the same program with bytes
// appended); the page checks, downloads and installs through the shell and restarts into the new file.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, chmodSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, E2E_BINARY, waitFor, processAlive, processExecutable, stopAll } from './harness.mjs';
import { Fixture } from './fixture-server.mjs';
import { CURRENT, NEXT, TEST_KEY, makePackage as packageIn, manifestOf, sign } from './update-package.mjs';

let fixture;
let desktop;
let session;
let installDir;
let installed;
let originalSha;
let work;
let published = 0;

const sha256 = (data) => createHash('sha256').update(data).digest('hex');
const fileSha = (path) => sha256(readFileSync(path));

// Serves `bytes` as a package and a manifest offering it as `version`.
function publish(version, bytes, signature) {
  published += 1;
  const path = `/desktop/vemo-desktop-${version}-${published}.bin`;
  if (bytes) fixture.setStoreFile(path, bytes);
  const manifest = manifestOf(version, `${fixture.store.origin}${path}`, signature);
  fixture.setStoreFile('/desktop/latest.json', JSON.stringify(manifest), 'application/json');
}

// A check, then a download-and-install with every progress event, in the page.
function checkAndInstall() {
  return session.harness(`
    const offer = await harness.checkForUpdate(15000);
    const events = [];
    let failure = null;
    try {
      await harness.downloadAndInstall((event) => events.push(event));
    } catch (e) {
      // The shell's failures are plain texts.
      failure = typeof e === 'string' ? e : 'not a text: ' + String(e?.message ?? e);
    }
    return { offer, events, failure };`);
}

// The package: this program with bytes appended, so that it differs from the installed copy but still runs.
const makePackage = (name) => packageIn(work, name);

before(async () => {
  fixture = await Fixture.start();
  desktop = await Desktop.start({
    env: { VEMO_E2E_API_ORIGIN: fixture.api.origin, VEMO_E2E_OBJECT_STORE_ORIGIN: fixture.store.origin },
  });
  work = join(desktop.dir, 'packages');
  installDir = join(desktop.dir, 'install');
  installed = join(installDir, 'vemo-desktop');
  mkdirSync(work);
  mkdirSync(installDir);
  copyFileSync(E2E_BINARY, installed);
  chmodSync(installed, 0o755);
  originalSha = fileSha(installed);
  session = await Session.start(desktop, { binary: installed });
  await session.cmd('POST', '/timeouts', { script: 180000 });
  await session.open('shell-harness.html', 'window.__VEMO_HARNESS__');
});

// The fixture closes even when ending the desktop fails: its listening servers would keep this file's
// process alive.
after(() => stopAll(session, desktop, fixture));

test('the window runs the installed copy, and a manifest naming its own version reports it current', async () => {
  const [window] = await waitFor('the program\'s window', () => desktop.windows().length > 0 && desktop.windows());
  assert.equal(processExecutable(window.pid), installed);
  const valid = makePackage('current');
  publish(CURRENT, valid.bytes, sign(valid.file, TEST_KEY, `vemo-desktop ${CURRENT} linux-x86_64`));
  const outcome = await session.harness(`
    const offer = await harness.checkForUpdate(15000);
    const upToDate = await harness.updateStore.check();
    const { phase, version, error } = harness.updateStore.current();
    return { offer, upToDate, phase, version, error };`);
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value, { offer: null, upToDate: false, phase: 'upToDate', version: null, error: null });
});

test('a package that fails verification ends in an error and leaves the installed file alone', async (t) => {
  const otherKey = join(work, 'other.key');
  execFileSync('minisign', ['-G', '-W', '-p', join(work, 'other.pub'), '-s', otherKey], { input: '', stdio: ['pipe', 'ignore', 'pipe'] });
  const cases = [
    {
      what: 'a byte of the package changed after signing',
      refusal: /^更新包签名无效/,
      make() {
        const { file, bytes } = makePackage('tampered');
        const signature = sign(file, TEST_KEY, `vemo-desktop ${NEXT} linux-x86_64`);
        bytes[bytes.length - 3] ^= 0x01;
        return { bytes, signature };
      },
    },
    {
      what: 'a package signed with another key',
      refusal: /^更新包不是用本程序的更新密钥签名的/,
      make() {
        const { file, bytes } = makePackage('other-key');
        return { bytes, signature: sign(file, otherKey, `vemo-desktop ${NEXT} linux-x86_64`) };
      },
    },
    {
      what: 'a signature whose trusted comment names an older version',
      refusal: /^更新包签名不属于此版本/,
      make() {
        const { file, bytes } = makePackage('old-comment');
        return { bytes, signature: sign(file, TEST_KEY, 'vemo-desktop 0.1.1 linux-x86_64') };
      },
    },
  ];
  for (const { what, refusal, make } of cases) {
    await t.test(what, async () => {
      const { bytes, signature } = make();
      publish(NEXT, bytes, signature);
      const outcome = await checkAndInstall();
      assert.equal(outcome.error, undefined, outcome.error);
      assert.equal(outcome.value.offer?.version, NEXT);
      assert.match(String(outcome.value.failure), refusal);
      assert.equal(fileSha(installed), originalSha);
      // No temporary file is left beside the program.
      assert.deepEqual(readdirSync(installDir), ['vemo-desktop']);
    });
  }
});

test('an install folder that cannot be written gives a Chinese message and leaves the program intact', async () => {
  const { file, bytes } = makePackage('unwritable');
  publish(NEXT, bytes, sign(file, TEST_KEY, `vemo-desktop ${NEXT} linux-x86_64`));
  const moved = `${installDir}.moved`;
  // A regular file where the folder was: every write below it fails with ENOTDIR, even for root.
  renameSync(installDir, moved);
  writeFileSync(installDir, 'not a folder');
  try {
    const outcome = await checkAndInstall();
    assert.equal(outcome.error, undefined, outcome.error);
    assert.equal(outcome.value.offer?.version, NEXT);
    assert.ok(String(outcome.value.failure).startsWith(`无法写入程序所在的文件夹 ${installDir}：`), outcome.value.failure);
    assert.equal(readFileSync(installDir, 'utf8'), 'not a folder');
    assert.equal(fileSha(join(moved, 'vemo-desktop')), originalSha);
  } finally {
    rmSync(installDir, { force: true });
    renameSync(moved, installDir);
  }
});

test('a valid package downloads with progress, installs, and the restart runs the installed file', async () => {
  const { file, bytes } = makePackage('valid');
  publish(NEXT, bytes, sign(file, TEST_KEY, `vemo-desktop ${NEXT} linux-x86_64`));
  const outcome = await checkAndInstall();
  assert.equal(outcome.error, undefined, outcome.error);
  assert.deepEqual(outcome.value.offer, { version: NEXT, notes: `维墨 ${NEXT}：修复若干问题`, date: '2026-12-01T08:00:00Z' });
  assert.equal(outcome.value.failure, null);
  const { events } = outcome.value;
  assert.deepEqual(events[0], { event: 'Started', contentLength: bytes.length });
  assert.deepEqual(events.at(-1), { event: 'Finished' });
  const progress = events.slice(1, -1);
  assert.ok(progress.length > 0 && progress.every((e) => e.event === 'Progress' && e.chunkLength > 0), JSON.stringify(events.slice(0, 5)));
  assert.equal(progress.reduce((sum, e) => sum + e.chunkLength, 0), bytes.length);
  assert.equal(fileSha(installed), sha256(bytes));
  assert.equal(statSync(installed).mode & 0o777, 0o755);
  assert.deepEqual(readdirSync(installDir), ['vemo-desktop']);

  const [before] = desktop.windows();
  // The running program's file has been replaced under it.
  assert.equal(processExecutable(before.pid), `${installed} (deleted)`);
  // The call never answers: the page goes with the old process. It starts once this script has returned.
  await session.execute('setTimeout(() => window.__VEMO_HARNESS__.restartApp(), 50); return true;');
  const restarted = await waitFor(
    'a new window of the installed program',
    () => desktop.windows().find((w) => w.pid !== before.pid && processAlive(w.pid)),
    90000,
  );
  assert.equal(restarted.name, '维墨');
  assert.equal(processExecutable(restarted.pid), installed);
  await waitFor('the old program to end', () => !processAlive(before.pid), 30000);
});
