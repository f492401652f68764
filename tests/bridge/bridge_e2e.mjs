// Drives the command-line bridge through one whole import road, with HOME and the XDG folders in a
// temporary folder, and checks every reply. Usage: node bridge_e2e.mjs path/to/vemo-bridge
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, readdirSync, rmSync, realpathSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';

const bridge = process.argv[2];
assert.ok(bridge, 'usage: node bridge_e2e.mjs path/to/vemo-bridge');

const top = realpathSync(mkdtempSync(join(tmpdir(), 'vemo-bridge-e2e-')));
const home = join(top, 'home');
const env = {
  PATH: process.env.PATH,
  HOME: home,
  XDG_CONFIG_HOME: join(top, 'config'),
  XDG_DATA_HOME: join(top, 'data'),
  XDG_CACHE_HOME: join(top, 'cache'),
  LANG: 'C.UTF-8',
};

function run(command, args) {
  const r = spawnSync(bridge, command === null ? [] : [command], {
    input: typeof args === 'string' ? args : JSON.stringify(args),
    env,
    encoding: 'utf8',
  });
  assert.equal(r.error, undefined, String(r.error));
  return { code: r.status, out: r.stdout, err: r.stderr };
}

// A success: exit 0 and one line of JSON.
function ok(command, args) {
  const r = run(command, args);
  assert.equal(r.code, 0, `${command} failed: ${r.out}${r.err}`);
  assert.ok(r.out.endsWith('\n') && !r.out.slice(0, -1).includes('\n'), `${command}: one line expected`);
  return JSON.parse(r.out);
}

// A body failure: exit 1 and the message as a JSON string.
function refused(command, args) {
  const r = run(command, args);
  assert.equal(r.code, 1, `${command} should fail: ${r.out}${r.err}`);
  const message = JSON.parse(r.out);
  assert.equal(typeof message, 'string');
  return message;
}

const b64 = (text) => Buffer.from(text, 'utf8').toString('base64');

try {
  // The Downloads folder comes from user-dirs.dirs, as on a Chinese desktop.
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(join(env.XDG_CONFIG_HOME, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/下载"\n');
  const caseRoot = join(home, '案件库');
  const caseDir = join(caseRoot, '（2024）京0105民初12345号 张三诉李四 合同纠纷');
  mkdirSync(caseDir, { recursive: true });
  writeFileSync(join(caseDir, '起诉状.docx'), '起诉状正文');
  writeFileSync(join(caseDir, '证据目录.pdf'), '%PDF-1.4 证据');
  writeFileSync(join(caseDir, '判决书.pdf'), '%PDF-1.4 判决');

  // The driver's own refusals.
  const unknown = run('Scan_case_root', { rootPath: caseRoot });
  assert.equal(unknown.code, 2);
  assert.equal(unknown.err.trim(), '未知命令：Scan_case_root');
  const snake = run('scan_case_root', { root_path: caseRoot });
  assert.equal(snake.code, 2);
  assert.ok(snake.err.startsWith('命令 scan_case_root 的参数 rootPath 无效：'), snake.err);
  assert.equal(run('list_local_cases', '[1, 2]').code, 2);

  // scan → create_cases → bind_cloud_case_ids → list_local_cases
  const scan = ok('scan_case_root', { rootPath: caseRoot });
  assert.equal(scan.rootPath, caseRoot);
  const found = scan.candidates.find((c) => c.sourcePath === caseDir);
  assert.ok(found, `the case folder is a candidate: ${JSON.stringify(scan.candidates.map((c) => c.sourcePath))}`);
  assert.equal(found.caseNumber, '（2024）京0105民初12345号');

  const created = ok('create_cases', { candidates: [{ ...found, selected: true }] });
  assert.equal(created.created, 1);
  assert.equal(created.updated, 0);
  assert.equal(created.skipped, 0);
  assert.equal(created.cases.length, 1);
  const registered = created.cases[0];
  assert.equal(registered.id, found.id);
  assert.equal(registered.sourcePath, caseDir);
  assert.equal(registered.syncStatus, 'pending');
  assert.equal(registered.cloudCaseId, null);

  assert.equal(ok('bind_cloud_case_ids', { bindings: [{ localCaseId: registered.id, cloudCaseId: 'matter-1' }] }), null);
  const listed = ok('list_local_cases', {});
  assert.equal(listed.length, 1);
  assert.equal(listed[0].id, registered.id);
  assert.equal(listed[0].cloudCaseId, 'matter-1');
  assert.equal(listed[0].syncStatus, 'synced');

  // read_case_file
  assert.equal(ok('read_case_file', { path: join(caseDir, '起诉状.docx') }), b64('起诉状正文'));

  // Two saves of one name into the registered folder, then one into Downloads.
  const first = ok('save_case_file', { targetDir: caseDir, fileName: '代理词.docx', contentBase64: b64('第一稿') });
  const second = ok('save_case_file', { targetDir: caseDir, fileName: '代理词.docx', contentBase64: b64('第二稿') });
  assert.equal(first, join(caseDir, '代理词.docx'));
  assert.equal(second, join(caseDir, '代理词（1）.docx'));
  assert.equal(readFileSync(first, 'utf8'), '第一稿');
  assert.equal(readFileSync(second, 'utf8'), '第二稿');

  const downloaded = ok('save_case_file', { fileName: '案卷.pdf', contentBase64: b64('%PDF 案卷') });
  assert.equal(downloaded, join(home, '下载', '案卷.pdf'));
  assert.equal(readFileSync(downloaded, 'utf8'), '%PDF 案卷');

  // A save whose target folder argument has the wrong type runs no body.
  const badTarget = run('save_case_file', { targetDir: 5, fileName: 'x.txt', contentBase64: '' });
  assert.equal(badTarget.code, 2);
  assert.ok(badTarget.err.startsWith('命令 save_case_file 的参数 targetDir 无效：'), badTarget.err);
  assert.deepEqual(readdirSync(join(home, '下载')), ['案卷.pdf']);

  // open_case_path on a missing file
  assert.equal(refused('open_case_path', { path: join(caseDir, '不存在.pdf'), reveal: false }), '路径不存在，源文件可能已移动或删除');

  // delete_local_case withdraws the folder at once.
  assert.equal(ok('delete_local_case', { id: registered.id }), null);
  assert.deepEqual(ok('list_local_cases', {}), []);
  assert.equal(refused('read_case_file', { path: join(caseDir, '起诉状.docx') }), '路径不在任何已登记案件的文件夹内');
  assert.equal(ok('delete_local_case', { id: registered.id }), null);

  console.log('bridge end-to-end: all replies as expected');
} finally {
  rmSync(top, { recursive: true, force: true });
}
