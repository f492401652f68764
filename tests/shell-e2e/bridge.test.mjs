// Bridge commands through the window: the folder dialog's answer reaching the scan, and a 100 MiB
// file read without holding the window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, openSync, writeSync, ftruncateSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, Session, stopAll } from './harness.mjs';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { script: 180000 });
});

after(() => stopAll(session, desktop));

test('the folder chosen in the dialog is the one scanned', async () => {
  const root = join(desktop.dir, 'home', '在办案件');
  const caseDir = join(root, '张明诉华远物业服务合同纠纷');
  mkdirSync(join(caseDir, '证据材料'), { recursive: true });
  writeFileSync(join(caseDir, '起诉状.docx'), 'x');
  writeFileSync(join(caseDir, '证据材料', '证据目录.pdf'), 'x');
  desktop.answerDialog(root);

  const outcome = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const shell = window.__VEMO_SHELL__;
    (async () => {
      const chosen = await shell.invoke('dialog.open', { title: '选择在办案件的根文件夹', directory: true, multiple: false });
      const scan = await shell.invoke('scan_case_root', { rootPath: chosen });
      return { chosen, rootPath: scan.rootPath, folders: scan.candidates.map((c) => c.folderName) };
    })().then(done, (e) => done({ error: String(e) }));`);
  assert.equal(outcome.chosen, root, JSON.stringify(outcome));
  assert.equal(outcome.rootPath, root);
  assert.ok(outcome.folders.includes('张明诉华远物业服务合同纠纷'), JSON.stringify(outcome.folders));

  desktop.answerDialog('');
  assert.deepEqual(await session.invoke('dialog.open', { title: '选择文件夹', directory: true, multiple: false }), { ok: null });
});

test('a registered 100 MiB file is read whole while the window keeps answering', async () => {
  const SIZE = 104857600;
  const caseDir = join(desktop.dir, 'home', '在办案件', '大文件案');
  mkdirSync(caseDir, { recursive: true });
  const file = join(caseDir, '庭审录像.bin');
  const fd = openSync(file, 'w');
  writeSync(fd, Buffer.from('HEAD'), 0, 4, 0);
  ftruncateSync(fd, SIZE);
  writeSync(fd, Buffer.from('TAIL'), 0, 4, SIZE - 4);
  closeSync(fd);

  const candidate = {
    id: 'e2e-big',
    sourcePath: caseDir,
    folderName: '大文件案',
    suggestedName: '大文件案',
    caseNumber: null,
    role: '待确认',
    stage: '',
    fileCount: 1,
    totalBytes: SIZE,
    latestModified: null,
    confidence: 100,
    status: 'ready',
    selected: true,
    sampleFiles: [],
    reasons: [],
  };
  const outcome = await session.executeAsync(`
    const [candidate, path, done] = arguments;
    const shell = window.__VEMO_SHELL__;
    (async () => {
      await shell.invoke('create_cases', { candidates: [candidate] });
      const order = [];
      const read = shell.invoke('read_case_file', { path }).then((b64) => { order.push('read'); return b64; });
      const version = shell.invoke('app.version').then(() => order.push('version'));
      const [b64] = await Promise.all([read, version]);
      const text = atob(b64);
      return { length: text.length, head: text.slice(0, 4), tail: text.slice(-4), order };
    })().then(done, (e) => done({ error: String(e) }));`, candidate, file);
  assert.equal(outcome.error, undefined, outcome.error);
  assert.equal(outcome.length, SIZE);
  assert.equal(outcome.head, 'HEAD');
  assert.equal(outcome.tail, 'TAIL');
  assert.deepEqual(outcome.order, ['version', 'read']);

  // Opening it goes to the system's handler, which the test build records instead of launching.
  desktop.clearRequests();
  assert.deepEqual(await session.invoke('open_case_path', { path: file, reveal: true }), { ok: null });
  assert.deepEqual(desktop.requests(), [{ kind: 'open_case_path', path: file, reveal: true }]);
});
