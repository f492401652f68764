import { describe, expect, test, vi } from 'vitest';
import { ApiError, type ApiRecord } from '@vemo/norvane-api';
import type { CaseFile } from '../../platform/bridgeRecords';
import type { ContainerRef } from '@vemo/norvane-api';
import { createFolderMaterials, type FolderMaterialsDeps } from './folderMaterials';
import { linksKey } from './materialLinks';
import { POLL_INTERVAL_MS } from './materialPolls';
import { createMaterialsStore, type MaterialCalls } from './materialsStore';

const caseFile = (relativePath: string, sizeBytes = '100'): CaseFile => ({
  clientFileId: relativePath,
  name: relativePath.split('/').at(-1) ?? relativePath,
  relativePath,
  mimeType: null,
  sizeBytes,
  modifiedAt: null,
});

const record = (id: string, status: string, fields: ApiRecord = {}): ApiRecord => ({
  material: { id, fileId: `f-${id}`, title: `材料${id}`, pinned: false, updatedAt: '2026-03-05T10:00:00Z', version: 1, ...fields },
  analysis: { status },
  file: { filename: `材料${id}.pdf`, contentType: 'application/pdf' },
});

function memoryStorage() {
  const values = new Map<string, string>();
  return { values, read: (key: string) => values.get(key) ?? null, write: (key: string, value: string | null) => void (value === null ? values.delete(key) : values.set(key, value)) };
}

function setup(options: { records?: ApiRecord[]; sourcePath?: string | null; links?: Record<string, string>; container?: ContainerRef } = {}) {
  let records = options.records ?? [];
  const calls = {
    list: vi.fn(async () => ({ records, total: records.length })),
    attach: vi.fn(async (body: { fileId: string }) => ({ id: `m-${body.fileId}`, fileId: body.fileId, title: '', version: 1 }) as ApiRecord),
    get: vi.fn(async (id: string) => record(id, 'processing') as never),
    patch: vi.fn(async (_id: string, _body: unknown) => ({}) as ApiRecord),
    remove: vi.fn(async () => {}),
    analyze: vi.fn(async () => ({}) as ApiRecord),
    copy: vi.fn(async () => ({}) as ApiRecord),
    move: vi.fn(async () => ({}) as ApiRecord),
    materialIndex: vi.fn(async () => ({ status: 'ready' }) as ApiRecord),
  } satisfies MaterialCalls;
  const downloadUrl = vi.fn(async () => ({ url: 'http://127.0.0.1:18081/o/f-1?sig=x' }));
  let uploads = 0;
  const uploader = {
    checkUpload: vi.fn((name: string, size: number) => (name.endsWith('.exe') || !(size > 0) ? '该格式服务端暂不支持识别，或文件超过 20MB' : null)),
    uploadFile: vi.fn(async (_data: Blob, _name: string) => ({ id: `up-${++uploads}` })),
  };
  const bridge = {
    readCaseFile: vi.fn(async (_path: string) => new Blob(['%PDF'])),
    saveCaseFile: vi.fn(async (dir: string | null, name: string, _content: Blob) => `${dir ?? '/root/下载'}/${name}`),
  };
  const notices: string[] = [];
  const errors: string[] = [];
  const storage = memoryStorage();
  if (options.links) storage.write(linksKey('mat-1'), JSON.stringify(options.links));
  const notify = {
    success: (text: string) => void notices.push(text),
    info: (text: string) => void notices.push(`info:${text}`),
    warn: (text: string) => void notices.push(`warn:${text}`),
  };
  const store = createMaterialsStore({ container: options.container ?? { kind: 'matter', id: 'mat-1' }, calls, uploader, notify });
  const deps: FolderMaterialsDeps = {
    matterId: 'mat-1',
    downloadUrl,
    uploader,
    sourcePath: () => (options.sourcePath === undefined ? '/案件/甲' : options.sourcePath),
    refreshFiles: vi.fn(async () => {}),
    notify,
    reportError: (text) => errors.push(text),
    bridge,
    storage,
  };
  const folder = createFolderMaterials(store, deps);
  return { store, folder, calls, uploader, bridge, notices, errors, storage, deps, setRecords: (next: ApiRecord[]) => (records = next) };
}

describe('status polls', () => {
  test('polls end on unmount and after 180 s, one per material', async () => {
    vi.useFakeTimers();
    const { store, calls } = setup({ records: [record('1', 'awaiting_ocr'), record('2', 'completed')] });
    await store.reloadMaterials();
    await store.reloadMaterials();
    await store.reloadMaterials();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    // Three reloads, one unfinished material: one request per interval.
    expect(calls.get.mock.calls.map(([id]) => id)).toEqual(['1']);
    await vi.advanceTimersByTimeAsync(180_000);
    const afterLimit = calls.get.mock.calls.length;
    expect(afterLimit).toBeLessThanOrEqual(60);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(calls.get.mock.calls.length).toBe(afterLimit);

    await store.reloadMaterials();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    const beforeUnmount = calls.get.mock.calls.length;
    store.dispose();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(calls.get.mock.calls.length).toBe(beforeUnmount);
  });

  test('a fresh row replaces its copy; a final status or a failed read ends the poll', async () => {
    vi.useFakeTimers();
    const { store, calls } = setup({ records: [record('1', 'awaiting_ocr'), record('2', 'processing')] });
    calls.get.mockImplementation(async (id: string) => {
      if (id === '2') throw new Error('down');
      return record('1', 'completed', { title: '新标题' }) as never;
    });
    await store.reloadMaterials();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS * 5);
    expect(calls.get).toHaveBeenCalledTimes(2);
    expect(store.state.get().materials[0]).toMatchObject({ id: '1', title: '新标题', analysisStatus: 'completed' });
    expect(store.state.get().indexStatuses).toEqual({ 1: 'ready' });
  });
});

describe('reloadMaterials', () => {
  test('asks one page of the case, clears the error, asks each completed index once', async () => {
    const { store, calls } = setup({ records: [record('1', 'completed'), record('2', 'failed')] });
    calls.list.mockRejectedValueOnce(new ApiError({ message: '服务暂时不可用，请稍后再试', status: 503, code: 'X' }));
    await store.reloadMaterials();
    expect(store.state.get().materialsError).toBe('服务暂时不可用，请稍后再试');
    await store.reloadMaterials();
    await store.reloadMaterials();
    expect(calls.list).toHaveBeenLastCalledWith({ containerType: 'matter', containerId: 'mat-1', current: 1, pageSize: 100 });
    expect(store.state.get().materialsError).toBeNull();
    expect(store.state.get().materials.map((m) => m.id)).toEqual(['1', '2']);
    expect(calls.materialIndex.mock.calls).toEqual([['1']]);
    store.dispose();
  });

  test('a slow first answer is dropped', async () => {
    const { store, calls } = setup();
    let answerFirst: (value: { records: ApiRecord[]; total: number }) => void = () => {};
    calls.list.mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)));
    calls.list.mockResolvedValueOnce({ records: [record('new', 'completed')], total: 1 });
    const first = store.reloadMaterials();
    await store.reloadMaterials();
    answerFirst({ records: [record('old', 'completed')], total: 1 });
    await first;
    expect(store.state.get().materials.map((m) => m.id)).toEqual(['new']);
  });
});

describe('uploading folder files', () => {
  test('one file: read from the folder, uploaded, attached, linked, put first and polled', async () => {
    vi.useFakeTimers();
    const { store, folder, calls, bridge, uploader, notices, storage } = setup({ records: [record('1', 'completed')] });
    await store.reloadMaterials();
    const busy: Array<string | null> = [];
    store.state.subscribe((s) => busy.push(s.busyMaterial));
    await folder.uploadLocalFile(caseFile('证据/借条.pdf'));
    expect(bridge.readCaseFile).toHaveBeenCalledWith('/案件/甲/证据/借条.pdf');
    expect(uploader.uploadFile.mock.calls[0][1]).toBe('借条.pdf');
    expect(calls.attach).toHaveBeenCalledWith({ containerType: 'matter', containerId: 'mat-1', fileId: 'up-1' });
    expect(store.state.get().materials.map((m) => m.id)).toEqual(['m-up-1', '1']);
    expect(store.state.get().materials[0]).toMatchObject({ filename: '借条.pdf', analysisStatus: 'awaiting_ocr' });
    expect(folder.state.get().materialLinks).toEqual({ '证据/借条.pdf': 'up-1' });
    expect(JSON.parse(storage.values.get(linksKey('mat-1')) ?? '')).toEqual({ '证据/借条.pdf': 'up-1' });
    expect(notices).toEqual(['已归入案件「借条.pdf」，正在识别']);
    expect(busy).toContain('证据/借条.pdf');
    expect(store.state.get().busyMaterial).toBeNull();
    await vi.advanceTimersByTimeAsync(POLL_INTERVAL_MS);
    expect(calls.get).toHaveBeenCalledWith('m-up-1');
    store.dispose();
  });

  test('a file the case already holds toasts, reloads and stores no link', async () => {
    const { folder, calls, notices } = setup();
    calls.attach.mockRejectedValue(new ApiError({ message: '材料已存在', status: 409, code: 'MATERIAL_ALREADY_ATTACHED' }));
    await folder.uploadLocalFile(caseFile('a.pdf'));
    expect(notices).toEqual(['已在案件中']);
    expect(calls.list).toHaveBeenCalledTimes(1);
    expect(folder.state.get().materialLinks).toEqual({});
  });

  test.each([
    ['no linked folder', null, 'a.pdf', '100', '案件没有关联本机文件夹，不能按路径上传'],
    ['a refused format', '/案件/甲', 'a.exe', '100', '该格式服务端暂不支持识别，或文件超过 20MB'],
    ['an unreadable size', '/案件/甲', 'a.pdf', 'x', '该格式服务端暂不支持识别，或文件超过 20MB'],
  ])('%s fails before the bridge or the cloud', async (_case, sourcePath, name, size, message) => {
    const { store, folder, bridge, uploader } = setup({ sourcePath });
    await expect(folder.uploadLocalFile(caseFile(name, size))).rejects.toThrow(message);
    expect(bridge.readCaseFile).not.toHaveBeenCalled();
    expect(uploader.uploadFile).not.toHaveBeenCalled();
    expect(store.state.get().busyMaterial).toBeNull();
  });

  test('all pending: one after another with progress, each failure reported, the last summary a warning', async () => {
    const { store, folder, bridge, notices, errors } = setup();
    bridge.readCaseFile.mockImplementation(async (path: string) => {
      if (path.endsWith('b.pdf')) throw '文件不存在或已被移动：/案件/甲/b.pdf';
      return new Blob(['x']);
    });
    const progress: string[] = [];
    folder.state.subscribe((s) => s.bulkUpload && progress.push(`${s.bulkUpload.done}/${s.bulkUpload.total}`));
    const result = await folder.uploadAllLocal([caseFile('a.pdf'), caseFile('b.pdf'), caseFile('c.exe'), caseFile('d.pdf')]);
    expect(result).toEqual({ ok: 2, failed: 2 });
    expect([...new Set(progress)]).toEqual(['0/4', '1/4', '2/4', '3/4', '4/4']);
    expect(errors).toEqual(['文件不存在或已被移动：/案件/甲/b.pdf', '该格式服务端暂不支持识别，或文件超过 20MB']);
    expect(notices).toEqual(['warn:已归入 2 份，2 份失败——失败原因见页面顶部']);
    expect(folder.state.get().bulkUpload).toBeNull();
    store.dispose();
  });

  test('all pending without failure', async () => {
    const { store, folder, notices } = setup();
    await folder.uploadAllLocal([caseFile('a.pdf'), caseFile('b.pdf')]);
    expect(notices).toEqual(['已归入 2 份材料，正在识别']);
    store.dispose();
  });
});

describe('picked files', () => {
  const picked = (name: string) => new File(['x'], name, { type: 'application/pdf' });

  test.each<[string[], string[], string | null, string[]]>([
    [['a.pdf'], [], null, ['已归入案件，正在识别']],
    [['a.pdf', 'b.pdf'], [], null, ['已归入 2 份材料']],
    [['a.pdf', 'b.pdf', 'c.pdf'], ['b.pdf'], '2 份已上传，1 份失败：该格式服务端暂不支持识别，或文件超过 20MB', []],
    [['a.pdf'], ['a.pdf'], '该格式服务端暂不支持识别，或文件超过 20MB', []],
  ])('%j with failures %j', async (names, failing, message, toasts) => {
    const { store, uploader, notices, storage } = setup();
    uploader.uploadFile.mockImplementation(async (_data, name) => {
      if (failing.includes(name)) throw new Error('该格式服务端暂不支持识别，或文件超过 20MB');
      return { id: `up-${name}` };
    });
    const run = store.uploadPickedFiles(names.map(picked));
    if (message) await expect(run).rejects.toThrow(message);
    else await run;
    expect(notices).toEqual(toasts);
    expect(storage.values.size).toBe(0);
    expect(store.state.get().materials).toHaveLength(names.length - failing.length);
    store.dispose();
  });

  test('an already attached file says so, counts as uploaded and changes nothing', async () => {
    const { store, calls, notices } = setup();
    calls.attach.mockRejectedValue(new ApiError({ message: '材料已存在', status: 409, code: 'MATERIAL_ALREADY_ATTACHED' }));
    await store.uploadPickedFiles([picked('a.pdf')]);
    expect(notices).toEqual(['info:「a.pdf」已在案件中', '已归入案件，正在识别']);
    expect(store.state.get().materials).toEqual([]);
  });
});

describe('download and removal', () => {
  test('the signed address is fetched without a bearer header and saved into the folder, which is listed again', async () => {
    const { store, folder, bridge, notices, deps } = setup({ records: [record('1', 'completed')] });
    await store.reloadMaterials();
    const fetch = vi.fn(async (_url: RequestInfo | URL, _init?: RequestInit) => new Response('%PDF-1.7', { status: 200 }));
    vi.stubGlobal('fetch', fetch);
    await folder.downloadMaterial(store.state.get().materials[0]);
    expect(fetch.mock.calls[0][0]).toBe('http://127.0.0.1:18081/o/f-1?sig=x');
    expect(new Headers(fetch.mock.calls[0][1]?.headers).has('authorization')).toBe(false);
    expect(bridge.saveCaseFile.mock.calls[0].slice(0, 2)).toEqual(['/案件/甲', '材料1.pdf']);
    expect(await bridge.saveCaseFile.mock.calls[0][2].text()).toBe('%PDF-1.7');
    expect(notices).toEqual(['已保存到 /案件/甲/材料1.pdf']);
    expect(deps.refreshFiles).toHaveBeenCalledTimes(1);
  });

  test('without a folder it saves to Downloads; a refused address fails with its status', async () => {
    const { store, folder, bridge, deps } = setup({ records: [record('1', 'completed')], sourcePath: null });
    await store.reloadMaterials();
    vi.stubGlobal('fetch', vi.fn(async () => new Response('ok')));
    await folder.downloadMaterial(store.state.get().materials[0]);
    expect(bridge.saveCaseFile.mock.calls[0][0]).toBeNull();
    expect(deps.refreshFiles).not.toHaveBeenCalled();
    vi.stubGlobal('fetch', vi.fn(async () => new Response('<Error/>', { status: 403 })));
    await expect(folder.downloadMaterial(store.state.get().materials[0])).rejects.toThrow('下载失败（403）');
    expect(store.state.get().busyMaterial).toBeNull();
  });

  test('removal drops the row and every link to its file', async () => {
    const { store, folder, notices } = setup({ records: [record('1', 'completed')], links: { 'a.pdf': 'f-1', 'b.pdf': 'f-1', 'c.pdf': 'f-2' } });
    await store.reloadMaterials();
    await folder.removeMaterial(store.state.get().materials[0]);
    expect(store.state.get().materials).toEqual([]);
    expect(folder.state.get().materialLinks).toEqual({ 'c.pdf': 'f-2' });
    expect(notices).toEqual(['已从案件移除「材料1」']);
  });
});

describe('edits', () => {
  test('a failed rename reloads, so that the retry carries the fresh version', async () => {
    const { store, calls, notices, setRecords } = setup({ records: [record('1', 'completed', { version: 1 })] });
    await store.reloadMaterials();
    setRecords([record('1', 'completed', { version: 2 })]);
    calls.patch.mockRejectedValueOnce(new ApiError({ message: '材料已被修改，请刷新后重试', status: 409, code: 'VERSION_CONFLICT' }));
    await expect(store.editMaterial('1', 'title', ' 新名 ')).rejects.toThrow('材料已被修改，请刷新后重试');
    await store.editMaterial('1', 'title', ' 新名 ');
    expect(calls.patch.mock.calls.map(([, body]) => body)).toEqual([
      { version: 1, title: '新名' },
      { version: 2, title: '新名' },
    ]);
    expect(notices).toEqual(['已改名']);
    await store.editMaterial('1', 'category', '借条');
    expect(calls.patch).toHaveBeenLastCalledWith('1', { version: 2, category: '借条' });
    expect(notices.at(-1)).toBe('已改分类');
  });

  test.each([
    ['reanalyse', '重新解析失败'],
    ['togglePin', '置顶失败'],
  ] as const)('%s fails with its own fallback', async (operation, fallback) => {
    const { store, calls } = setup({ records: [record('1', 'failed')] });
    await store.reloadMaterials();
    calls.analyze.mockRejectedValue(new Error('boom'));
    calls.patch.mockRejectedValue(new Error('boom'));
    await expect(store[operation](store.state.get().materials[0])).rejects.toThrow(fallback);
    store.dispose();
  });

  test('pin sends the opposite with the version, reanalyse forces; both reload', async () => {
    const { store, calls } = setup({ records: [record('1', 'failed', { version: 4, pinned: true })] });
    await store.reloadMaterials();
    await store.togglePin(store.state.get().materials[0]);
    await store.reanalyse(store.state.get().materials[0]);
    expect(calls.patch).toHaveBeenCalledWith('1', { version: 4, pinned: false });
    expect(calls.analyze).toHaveBeenCalledWith('1', { force: true });
    expect(calls.list).toHaveBeenCalledTimes(3);
    store.dispose();
  });

  test('copy and move name their target and their fallback', async () => {
    const { store, calls } = setup();
    await store.transferMaterial('1', 'copy', { type: 'workspace', id: 'w-1' });
    expect(calls.copy).toHaveBeenCalledWith('1', { to: { type: 'workspace', id: 'w-1' } });
    calls.move.mockRejectedValue(new Error('x'));
    await expect(store.transferMaterial('1', 'move', { type: 'matter', id: 'mat-2' })).rejects.toThrow('移动失败');
  });
});

describe('the container', () => {
  test.each<[ContainerRef, string, string[]]>([
    [{ kind: 'matter', id: 'mat-1' }, '案件', ['info:「a.pdf」已在案件中', '已归入案件，正在识别', '已从案件移除「材料1」']],
    [{ kind: 'workspace', id: 'w-1' }, '工作区', ['info:「a.pdf」已在工作区中', '已归入工作区，正在识别', '已从工作区移除「材料1」']],
  ])('a %j lists, attaches and speaks of its own %s', async (container, _place, texts) => {
    const { store, calls, notices } = setup({ records: [record('1', 'completed')], container });
    const target = { containerType: container.kind, containerId: container.id };
    await store.reloadMaterials();
    expect(calls.list).toHaveBeenLastCalledWith({ ...target, current: 1, pageSize: 100 });
    calls.attach.mockRejectedValueOnce(new ApiError({ message: '材料已存在', status: 409, code: 'MATERIAL_ALREADY_ATTACHED' }));
    await store.uploadPickedFiles([new File(['x'], 'a.pdf')]);
    expect(calls.attach).toHaveBeenLastCalledWith({ ...target, fileId: 'up-1' });
    await store.removeMaterial(store.state.get().materials[0]);
    expect(notices).toEqual(texts);
    store.dispose();
  });

  test('a failed removal keeps the row and says 移除失败 unless the service says why', async () => {
    const { store, calls } = setup({ records: [record('1', 'completed')], container: { kind: 'workspace', id: 'w-1' } });
    await store.reloadMaterials();
    calls.remove.mockRejectedValueOnce(new Error('boom'));
    await expect(store.removeMaterial(store.state.get().materials[0])).rejects.toThrow('移除失败');
    calls.remove.mockRejectedValueOnce(new ApiError({ message: '工作区已归入案件，内容只读', status: 409, code: 'WORKSPACE_READ_ONLY' }));
    await expect(store.removeMaterial(store.state.get().materials[0])).rejects.toThrow('工作区已归入案件，内容只读');
    expect(store.state.get().materials).toHaveLength(1);
    expect(store.state.get().busyMaterial).toBeNull();
    store.dispose();
  });
});
