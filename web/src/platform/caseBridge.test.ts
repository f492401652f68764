import { describe, expect, test } from 'vitest';
import { caseCandidate } from '../testing/builders';
import { installFakeShell, type FakeShell } from '../testing/fakeShell';
import type { CaseCandidate, LocalCase } from './bridgeRecords';
import {
  bindCloudCase,
  CASE_FOLDER_DIALOG_TITLE,
  createCases,
  deleteLocalCase,
  folderName,
  linkCaseFolder,
  listCaseFiles,
  listLocalCases,
  openCasePath,
  readCaseFile,
  ROOT_DIALOG_TITLE,
  saveCaseFile,
  scanCaseRoot,
} from './caseBridge';

const candidate = (id: string, selected: boolean): CaseCandidate => caseCandidate(id, { selected, totalBytes: 1 });

const registration = (id: string, sourcePath: string): LocalCase => ({
  id,
  name: id,
  role: '原告代理',
  stage: '',
  sourcePath,
  fileCount: 2,
  latestModified: null,
  createdAt: 1,
  cloudCaseId: null,
  syncStatus: 'pending',
});

const reference = { matterId: 'm-1', name: '甲诉乙借款合同纠纷', roleLabel: '原告代理' };

describe('shell mode', () => {
  test.each<[string, (shell: FakeShell) => Promise<unknown>, Array<[string, Record<string, unknown>]>]>([
    ['listLocalCases', () => listLocalCases(), [['list_local_cases', {}]]],
    [
      'createCases sends unselected candidates too',
      () => createCases([candidate('a', true), candidate('b', false)]),
      [['create_cases', { candidates: [candidate('a', true), candidate('b', false)] }]],
    ],
    ['bindCloudCase', () => bindCloudCase('l-1', 'm-1'), [['bind_cloud_case_ids', { bindings: [{ localCaseId: 'l-1', cloudCaseId: 'm-1' }] }]]],
    ['listCaseFiles', () => listCaseFiles('/案件/甲'), [['list_case_files', { sourcePath: '/案件/甲' }]]],
    ['deleteLocalCase', () => deleteLocalCase('l-1'), [['delete_local_case', { id: 'l-1' }]]],
    ['openCasePath without options', () => openCasePath('/案件/甲/a.pdf'), [['open_case_path', { path: '/案件/甲/a.pdf', reveal: false }]]],
    ['openCasePath revealing', () => openCasePath('/案件/甲', { reveal: true }), [['open_case_path', { path: '/案件/甲', reveal: true }]]],
    ['readCaseFile', () => readCaseFile('/案件/甲/a.pdf'), [['read_case_file', { path: '/案件/甲/a.pdf' }]]],
  ])('%s invokes its command with the bridge argument keys', async (_name, run, calls) => {
    const shell = installFakeShell();
    for (const name of ['list_local_cases', 'create_cases', 'bind_cloud_case_ids', 'list_case_files', 'delete_local_case', 'open_case_path'])
      shell.handle(name, () => null);
    shell.handle('read_case_file', () => '');
    await run(shell);
    expect(shell.calls).toEqual(calls);
  });

  test('a bridge failure rejects with its plain message text', async () => {
    installFakeShell().handle('list_local_cases', () => {
      throw '读取案件索引失败：磁盘 I/O 错误';
    });
    await expect(listLocalCases()).rejects.toBe('读取案件索引失败：磁盘 I/O 错误');
  });

  test('the scan asks for the root folder and scans it; a cancelled dialog invokes nothing', async () => {
    const shell = installFakeShell();
    let chosen: string | null = null;
    shell.handle('dialog.open', () => chosen).handle('scan_case_root', (args) => ({ rootPath: args.rootPath, candidates: [] }));
    await expect(scanCaseRoot()).resolves.toBeNull();
    expect(shell.calls).toEqual([['dialog.open', { title: ROOT_DIALOG_TITLE, directory: true, multiple: false }]]);
    chosen = '/home/律师/在办案件';
    await expect(scanCaseRoot()).resolves.toEqual({ rootPath: '/home/律师/在办案件', candidates: [] });
    expect(shell.names()).toEqual(['dialog.open', 'dialog.open', 'scan_case_root']);
  });

  test('linking a folder registers it as one ready candidate and binds its registration to the case', async () => {
    const shell = installFakeShell();
    const chosen = '/home/律师/案件/甲诉乙\\2024/';
    shell
      .handle('dialog.open', () => chosen)
      .handle('list_case_files', () => [{}, {}, {}])
      // The registry answers every imported folder; only the exact path counts.
      .handle('create_cases', () => ({ created: 0, updated: 1, skipped: 0, cases: [registration('other', `${chosen}x`), registration('kept-id', chosen)] }))
      .handle('bind_cloud_case_ids', () => null);
    await expect(linkCaseFolder(reference)).resolves.toEqual({ localId: 'kept-id', sourcePath: chosen, fileCount: 3 });
    expect(shell.calls[0]).toEqual(['dialog.open', { title: CASE_FOLDER_DIALOG_TITLE, directory: true, multiple: false }]);
    expect(shell.calls[1]).toEqual(['list_case_files', { sourcePath: chosen }]);
    const [sent] = (shell.calls[2][1] as { candidates: CaseCandidate[] }).candidates;
    expect(sent).toEqual({
      id: expect.stringMatching(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/),
      sourcePath: chosen,
      folderName: '甲诉乙\\2024',
      suggestedName: reference.name,
      caseNumber: null,
      role: '原告代理',
      stage: '',
      fileCount: 3,
      totalBytes: 0,
      latestModified: null,
      confidence: 100,
      status: 'ready',
      selected: true,
      sampleFiles: [],
      reasons: [],
    });
    expect(shell.calls[3]).toEqual(['bind_cloud_case_ids', { bindings: [{ localCaseId: 'kept-id', cloudCaseId: 'm-1' }] }]);
  });

  test('linking fails without a registration of exactly the chosen path, and binds nothing', async () => {
    const shell = installFakeShell();
    shell
      .handle('dialog.open', () => '/案件/甲')
      .handle('list_case_files', () => [])
      .handle('create_cases', () => ({ created: 0, updated: 0, skipped: 0, cases: [registration('x', '/案件/甲/')] }));
    await expect(linkCaseFolder(reference)).rejects.toBe('本地登记失败，请重试');
    expect(shell.names()).toEqual(['dialog.open', 'list_case_files', 'create_cases']);
  });

  test('a cancelled link dialog answers nothing and invokes nothing else', async () => {
    const shell = installFakeShell().handle('dialog.open', () => null);
    await expect(linkCaseFolder(reference)).resolves.toBeNull();
    expect(shell.names()).toEqual(['dialog.open']);
  });

  test('file bytes cross as Base64 both ways; empty content is the empty text', async () => {
    const shell = installFakeShell();
    const bytes = new Uint8Array([0, 1, 0xfe, 0xff, 0x41]);
    shell.handle('read_case_file', () => 'AAH+/0E=').handle('save_case_file', () => '/home/律师/下载/报告（1）.pdf');
    const blob = await readCaseFile('/案件/甲/a.bin');
    expect(blob.type).toBe('');
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(bytes);

    await expect(saveCaseFile(null, '报告.pdf', new Blob([bytes]))).resolves.toBe('/home/律师/下载/报告（1）.pdf');
    await saveCaseFile('/案件/甲', '空.txt', new Blob([]));
    expect(shell.calls.slice(1)).toEqual([
      ['save_case_file', { targetDir: null, fileName: '报告.pdf', contentBase64: 'AAH+/0E=' }],
      ['save_case_file', { targetDir: '/案件/甲', fileName: '空.txt', contentBase64: '' }],
    ]);
  });
});

describe('browser mode', () => {
  test.each([
    ['linkCaseFolder', () => linkCaseFolder(reference), '浏览器模式不支持关联本地文件夹'],
    ['readCaseFile', () => readCaseFile('/a'), '浏览器模式不能读取本机文件，请在桌面壳里操作'],
    ['saveCaseFile', () => saveCaseFile(null, 'a.txt', new Blob(['a'])), '浏览器模式不能写本机文件，请在桌面壳里操作'],
  ])('%s refuses with an error carrying its text', async (_name, run, text) => {
    await expect(run()).rejects.toThrow(new Error(text));
  });

  test('opening a path does nothing and succeeds', async () => {
    await expect(openCasePath('/a', { reveal: true })).resolves.toBeUndefined();
  });

  test('the mode is decided on every call', async () => {
    expect((await listLocalCases()).map((c) => c.id)).toEqual(['case-existing-1']);
    const shell = installFakeShell().handle('list_local_cases', () => []);
    await expect(listLocalCases()).resolves.toEqual([]);
    delete window.__VEMO_SHELL__;
    await deleteLocalCase('case-existing-1');
    await expect(listLocalCases()).resolves.toEqual([]);
    expect(shell.names()).toEqual(['list_local_cases']);
  });
});

test.each([
  ['/home/律师/案件/甲诉乙', '甲诉乙'],
  ['/home/律师/案件/甲诉乙/', '甲诉乙'],
  ['/home/律师/案件/甲\\乙', '甲\\乙'],
  ['/home/律师/案件// 丙 //', '丙'],
  ['/', '未命名案件'],
  ['', '未命名案件'],
])('folderName(%j) is %j', (path, name) => {
  expect(folderName(path)).toBe(name);
});
