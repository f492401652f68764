import { decodeBase64, encodeBase64 } from './base64';
import { createBrowserBridge, type BrowserBridge } from './browserBridge';
import type { CaseCandidate, CaseFile, CreateCasesResult, LocalCase, ScanResult } from './bridgeRecords';
import { openDialog } from './dialog';
import { newUuid } from './newUuid';
import { invoke, isDesktopShell } from './shell';

// The web client's one way to the local case folders. Each operation decides afresh whether the desktop shell is
// there; shell failures reject with the bridge's plain message text, browser refusals with Error objects.

export const ROOT_DIALOG_TITLE = '选择在办案件的根文件夹';
export const CASE_FOLDER_DIALOG_TITLE = '选择这个案件的案卷文件夹';
export const LINK_REFUSED = '浏览器模式不支持关联本地文件夹';
export const READ_REFUSED = '浏览器模式不能读取本机文件，请在桌面壳里操作';
export const SAVE_REFUSED = '浏览器模式不能写本机文件，请在桌面壳里操作';
export const LINK_NOT_REGISTERED = '本地登记失败，请重试';
const UNNAMED_FOLDER = '未命名案件';

let browser: BrowserBridge | undefined;
// Made on first use; its time base and registrations then last until the page reloads.
const demo = (): BrowserBridge => (browser ??= createBrowserBridge());

const chooseFolder = (title: string) => openDialog({ title, directory: true, multiple: false });

/** A folder's own name: its last non-empty "/" segment. On Linux a backslash is part of a name. */
export function folderName(path: string): string {
  const segments = path.split('/').filter((segment) => segment !== '');
  return segments.at(-1)?.trim() || UNNAMED_FOLDER;
}

/** The scan of a root folder the user picks; null when the dialog is cancelled. */
export async function scanCaseRoot(): Promise<ScanResult | null> {
  if (!isDesktopShell()) return demo().scanCaseRoot();
  const rootPath = await chooseFolder(ROOT_DIALOG_TITLE);
  if (rootPath === null) return null;
  return invoke<ScanResult>('scan_case_root', { rootPath });
}

/** Registers the selected candidates (the whole list is sent, unselected ones included). */
export async function createCases(candidates: CaseCandidate[]): Promise<CreateCasesResult> {
  if (!isDesktopShell()) return demo().createCases(candidates);
  return invoke<CreateCasesResult>('create_cases', { candidates });
}

export async function listLocalCases(): Promise<LocalCase[]> {
  if (!isDesktopShell()) return demo().listLocalCases();
  return invoke<LocalCase[]>('list_local_cases', {});
}

export async function bindCloudCase(localCaseId: string, cloudCaseId: string): Promise<void> {
  if (!isDesktopShell()) return demo().bindCloudCase(localCaseId, cloudCaseId);
  await invoke('bind_cloud_case_ids', { bindings: [{ localCaseId, cloudCaseId }] });
}

export interface CaseReference {
  matterId: string;
  name: string;
  roleLabel: string;
}

export interface LinkedFolder {
  localId: string;
  sourcePath: string;
  fileCount: number;
}

/**
 * Binds a folder the user picks to a cloud case: registers it (a known folder keeps its registration) and binds
 * the registration to the case. Null when the dialog is cancelled.
 */
export async function linkCaseFolder(reference: CaseReference): Promise<LinkedFolder | null> {
  if (!isDesktopShell()) throw new Error(LINK_REFUSED);
  const sourcePath = await chooseFolder(CASE_FOLDER_DIALOG_TITLE);
  if (sourcePath === null) return null;
  const files = await invoke<CaseFile[]>('list_case_files', { sourcePath });
  const candidate: CaseCandidate = {
    id: newUuid(),
    sourcePath,
    folderName: folderName(sourcePath),
    suggestedName: reference.name,
    caseNumber: null,
    role: reference.roleLabel,
    stage: '',
    fileCount: files.length,
    totalBytes: 0,
    latestModified: null,
    confidence: 100,
    status: 'ready',
    selected: true,
    sampleFiles: [],
    reasons: [],
  };
  const result = await invoke<CreateCasesResult>('create_cases', { candidates: [candidate] });
  const registration = result.cases.find((registered) => registered.sourcePath === sourcePath);
  if (!registration) throw LINK_NOT_REGISTERED;
  await bindCloudCase(registration.id, reference.matterId);
  return { localId: registration.id, sourcePath, fileCount: files.length };
}

export async function listCaseFiles(sourcePath: string): Promise<CaseFile[]> {
  if (!isDesktopShell()) return demo().listCaseFiles();
  return invoke<CaseFile[]>('list_case_files', { sourcePath });
}

/** A file's bytes, without a media type. */
export async function readCaseFile(path: string): Promise<Blob> {
  if (!isDesktopShell()) throw new Error(READ_REFUSED);
  const contentBase64 = await invoke<string>('read_case_file', { path });
  return new Blob([decodeBase64(contentBase64) as BlobPart]);
}

/** Saves without replacing anything; the answer is the path actually written, whose name may differ. */
export async function saveCaseFile(targetDir: string | null, fileName: string, content: Blob): Promise<string> {
  if (!isDesktopShell()) throw new Error(SAVE_REFUSED);
  const contentBase64 = encodeBase64(new Uint8Array(await content.arrayBuffer()));
  return invoke<string>('save_case_file', { targetDir, fileName, contentBase64 });
}

export async function deleteLocalCase(id: string): Promise<void> {
  if (!isDesktopShell()) return demo().deleteLocalCase(id);
  await invoke('delete_local_case', { id });
}

/** Opens a path with its default program, or shows it selected in its folder; a plain browser does nothing. */
export async function openCasePath(path: string, options: { reveal?: boolean } = {}): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke('open_case_path', { path, reveal: options.reveal ?? false });
}
