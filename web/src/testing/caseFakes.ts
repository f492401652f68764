import type { ApiRecord, MatterChanges } from '@vemo/norvane-api';
import { vi } from 'vitest';
import type { CaseItem, MatterDetail } from '../features/cases/caseListSnapshot';
import type { CaseCalls, CaseControllerDeps, CaseFolderBridge, CaseMaterialDeps } from '../pages/case/caseController';
import type { CaseFile } from '../platform/bridgeRecords';
import type { ProcedureTrack } from '../shared/tracks';

// Fakes of what the case page's controller calls: a cloud whose answers a test can hold back, a folder bridge.

export function caseItem(fields: Partial<CaseItem> = {}): CaseItem {
  return {
    id: 'm-1',
    matterId: 'm-1',
    localId: null,
    name: '甲公司诉乙公司买卖合同纠纷',
    caseType: 'civil',
    role: 'plaintiff',
    roleLabel: '原告代理',
    status: 'active',
    updatedAt: '2026-03-05T10:00:00Z',
    sourcePath: null,
    fileCount: 0,
    latestModified: null,
    ...fields,
  };
}

export const civilPlaintiff: ProcedureTrack = {
  caseType: 'civil',
  role: 'plaintiff',
  name: '民事一审（原告）',
  version: '1',
  initialStage: 'filing',
  stages: [
    { code: 'filing', name: '立案' },
    { code: 'trial', name: '一审审理' },
    { code: 'judgment', name: '判决' },
  ],
  events: [],
};

export function caseFile(relativePath: string, modifiedAt: number | null = null): CaseFile {
  const name = relativePath.split('/').at(-1) ?? relativePath;
  return { clientFileId: relativePath, name, relativePath, mimeType: null, sizeBytes: '10', modifiedAt };
}

export function matterDetail(matter: Partial<MatterDetail['matter']> = {}, proceedings: MatterDetail['proceedings'] = []): MatterDetail {
  return { matter: { id: 'm-1', title: '甲公司诉乙公司买卖合同纠纷', caseType: 'civil', role: 'plaintiff', version: 3, ...matter }, proceedings };
}

/** The detail as the cloud call answers it. */
export const matterAnswer = (...args: Parameters<typeof matterDetail>): ApiRecord => matterDetail(...args) as unknown as ApiRecord;

const page = <T,>(records: T[]) => Promise.resolve({ records, total: records.length });

/** Every call answers at once with an empty case; tests replace the calls they look at. */
export function fakeCaseCalls(detail: ApiRecord = matterAnswer()) {
  return {
    getMatter: vi.fn(async (_id: string) => detail),
    getPlan: vi.fn(async (_id: string) => ({ applicable: true, reason: null }) as Record<string, unknown>),
    listMatterTasks: vi.fn((_id: string, _query?: unknown) => page<Record<string, unknown>>([])),
    listReminders: vi.fn((_id: string, _query?: unknown) => page<Record<string, unknown>>([])),
    listEvents: vi.fn((_id: string, _query?: unknown) => page<Record<string, unknown>>([])),
    caseCause: vi.fn(async (_type: string, code: string) => ({ code, name: '买卖合同纠纷', ancestors: [] }) as Record<string, unknown>),
    caseCauses: vi.fn(async () => [] as Record<string, unknown>[]),
    updateMatter: vi.fn(async (_id: string, changes: MatterChanges) => ({ matter: { ...(detail.matter as ApiRecord), ...changes, id: 'm-1' } })),
    deleteMatter: vi.fn(async (_id: string) => {}),
    patchTask: vi.fn(async (_m: string, taskId: string, status: string) => ({ id: taskId, status }) as Record<string, unknown>),
    recordEvent: vi.fn(async () => ({}) as Record<string, unknown>),
    revokeEvent: vi.fn(async () => ({}) as { summary?: unknown }),
  } satisfies Record<keyof CaseCalls, unknown>;
}

export function fakeFolderBridge() {
  return {
    listCaseFiles: vi.fn(async (_path: string) => [] as CaseFile[]),
    linkCaseFolder: vi.fn(async () => null as Awaited<ReturnType<CaseFolderBridge['linkCaseFolder']>>),
    deleteLocalCase: vi.fn(async (_id: string) => {}),
    openCasePath: vi.fn(async (_path: string, _options?: { reveal?: boolean }) => {}),
    readCaseFile: vi.fn(async (_path: string) => new Blob(['%PDF-1.7'])),
    saveCaseFile: vi.fn(async (targetDir: string | null, fileName: string, _content: Blob) => `${targetDir ?? '/root/下载'}/${fileName}`),
  };
}

/** A case without materials, whose uploader accepts PDF files only; tests replace the calls they look at. */
export function fakeMaterialDeps() {
  const empty = async () => ({ records: [] as Record<string, unknown>[], total: 0 });
  const calls = {
    list: vi.fn(empty),
    attach: vi.fn(async (body: { fileId: string }) => ({ id: `mat-${body.fileId}`, fileId: body.fileId, title: '', version: 1 }) as Record<string, unknown>),
    get: vi.fn(async (id: string) => ({ material: { id, containerType: 'matter' as const, containerId: 'm-1' }, overview: null })),
    patch: vi.fn(async (_id: string, _body: unknown) => ({}) as Record<string, unknown>),
    remove: vi.fn(async (_id: string) => {}),
    analyze: vi.fn(async (_id: string, _body?: unknown) => ({}) as Record<string, unknown>),
    copy: vi.fn(async (_id: string, _body: unknown) => ({}) as Record<string, unknown>),
    move: vi.fn(async (_id: string, _body: unknown) => ({}) as Record<string, unknown>),
    downloadUrl: vi.fn(async (fileId: string) => ({ url: `http://127.0.0.1:18081/objects/${fileId}` })),
    materialIndex: vi.fn(async (_id: string) => ({ status: 'ready' }) as Record<string, unknown>),
  };
  const uploader = {
    loadUploadFormats: vi.fn(async () => {}),
    contentTypeFor: vi.fn((name: string) => (name.toLowerCase().endsWith('.pdf') ? 'application/pdf' : null)),
    checkUpload: vi.fn((name: string, size: number) =>
      name.toLowerCase().endsWith('.pdf') && size > 0 ? null : '该格式服务端暂不支持识别，或文件超过 20MB',
    ),
    uploadFile: vi.fn(async (_data: Blob, name: string) => ({ id: `file-${name}` })),
    uploadRecordingSegment: vi.fn(),
    waitForOcr: vi.fn(),
    uploadAndRecognize: vi.fn(),
  };
  const targets = { listMatters: vi.fn(empty), listWorkspaces: vi.fn(empty) };
  const materials = { calls, uploader, targets, warn: vi.fn(), info: vi.fn() };
  return { materials: materials as unknown as CaseMaterialDeps, calls, uploader, targets, warn: materials.warn };
}

export type FakeMaterialDeps = ReturnType<typeof fakeMaterialDeps>;

export type FakeCaseCalls = ReturnType<typeof fakeCaseCalls>;
export type FakeFolderBridge = ReturnType<typeof fakeFolderBridge>;

/** Controller deps over the fakes, with recorded frame calls and toasts. */
export function fakeCaseDeps(fields: Partial<Omit<CaseControllerDeps, 'main' | 'bridge'>> & { main?: FakeCaseCalls; bridge?: FakeFolderBridge } = {}) {
  const main = fields.main ?? fakeCaseCalls();
  const bridge = fields.bridge ?? fakeFolderBridge();
  const frame = { caseUpdated: vi.fn(), caseRemoved: vi.fn(), snapshotChanged: vi.fn() };
  const notify = vi.fn();
  const deps: CaseControllerDeps = {
    item: caseItem(),
    tracks: { 'civil:plaintiff': civilPlaintiff },
    newUuid: () => 'uuid-1',
    materials: fakeMaterialDeps().materials,
    ...fields,
    main: main as unknown as CaseCalls,
    bridge,
    frame,
    notify,
  };
  return { deps, main, bridge, frame, notify };
}
