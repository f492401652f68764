// Bridge commands through the window: the folder dialog's answer reaching the scan, a 100 MiB file read
// without holding the window, and folders registered only where the user chose them in the dialog.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, openSync, writeSync, ftruncateSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { Desktop, Session, BUILD_DIR, stopAll } from './harness.mjs';

let desktop;
let session;

before(async () => {
  desktop = await Desktop.start();
  session = await Session.start(desktop);
  await session.cmd('POST', '/timeouts', { script: 180000 });
});

after(() => stopAll(session, desktop));

// A registration of the folder as the import sends it.
function candidateFor(id, sourcePath, totalBytes = 0) {
  const folderName = sourcePath.split('/').at(-1);
  return {
    id,
    sourcePath,
    folderName,
    suggestedName: folderName,
    caseNumber: null,
    role: '待确认',
    stage: '',
    fileCount: 1,
    totalBytes,
    latestModified: null,
    confidence: 100,
    status: 'ready',
    selected: true,
    sampleFiles: [],
    reasons: [],
  };
}

// Runs the page's calls in order and answers each one's reply or rejection text.
async function invokeInPage(calls) {
  return session.executeAsync(`
    const [calls, done] = arguments;
    const shell = window.__VEMO_SHELL__;
    (async () => {
      const out = [];
      for (const [name, args] of calls) {
        out.push(await shell.invoke(name, args).then((ok) => ({ ok }), (err) => ({ err: String(err) })));
      }
      return out;
    })().then(done, (e) => done([{ err: String(e) }]));`, calls);
}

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

  const candidate = candidateFor('e2e-big', caseDir, SIZE);
  desktop.answerDialog(caseDir);
  const outcome = await session.executeAsync(`
    const [candidate, path, done] = arguments;
    const shell = window.__VEMO_SHELL__;
    (async () => {
      await shell.invoke('dialog.open', { title: '选择这个案件的案卷文件夹', directory: true, multiple: false });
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

test('a folder the user never chose in the dialog is not registered, so its files stay out of reach', async () => {
  const chosen = join(desktop.home, '选过的案件');
  const neverChosen = join(desktop.home, '没选过');
  const hidden = join(desktop.home, '.ssh');
  for (const [folder, file] of [[chosen, '起诉状.docx'], [neverChosen, '私人.txt'], [hidden, 'id_ed25519']]) {
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, file), 'x');
  }
  const refusedText = (path) => `案件文件夹不在您选择的文件夹范围内，请重新选择：${path}`;

  // Neither a page's word nor a file dialog grants a folder; a hidden folder is refused even once chosen.
  desktop.answerDialog(neverChosen);
  const before = await invokeInPage([
    ['create_cases', { candidates: [candidateFor('e2e-never', neverChosen)] }],
    ['dialog.open', { title: '选择文件', directory: false, multiple: false }],
    ['create_cases', { candidates: [candidateFor('e2e-never', neverChosen)] }],
    ['read_case_file', { path: join(neverChosen, '私人.txt') }],
    ['create_cases', { candidates: [candidateFor('e2e-hidden', hidden)] }],
  ]);
  assert.deepEqual(before, [
    { err: refusedText(neverChosen) },
    { ok: neverChosen },
    { err: refusedText(neverChosen) },
    { err: '路径不在任何已登记案件的文件夹内' },
    { err: `不能把隐藏文件夹登记为案件文件夹：${hidden}` },
  ]);

  // The folder chosen in the folder dialog registers, and the other one still does not.
  desktop.answerDialog(chosen);
  const after = await invokeInPage([
    ['dialog.open', { title: '选择这个案件的案卷文件夹', directory: true, multiple: false }],
    ['create_cases', { candidates: [candidateFor('e2e-chosen', chosen)] }],
    ['read_case_file', { path: join(chosen, '起诉状.docx') }],
    ['create_cases', { candidates: [candidateFor('e2e-never', neverChosen)] }],
  ]);
  assert.equal(after[0].ok, chosen);
  assert.equal(after[1].err, undefined, after[1].err);
  assert.deepEqual(after[1].ok.cases.map((c) => c.sourcePath), [chosen]);
  assert.deepEqual(after.slice(2), [{ ok: Buffer.from('x').toString('base64') }, { err: refusedText(neverChosen) }]);

  // The command-line driver, which no page reaches, keeps registering any folder the checks pass.
  const cli = JSON.parse(execFileSync(join(BUILD_DIR, 'vemo-bridge'), ['create_cases'], {
    env: desktop.env,
    input: JSON.stringify({ candidates: [candidateFor('cli-never', neverChosen)] }),
    encoding: 'utf8',
  }));
  assert.deepEqual(cli.cases.map((c) => c.sourcePath), [neverChosen]);
});
