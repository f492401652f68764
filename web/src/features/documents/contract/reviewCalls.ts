import type { CloudApi, ContractReviewEntry, ContractReviewRecord, NewContractReview, ReviewPreset } from '@vemo/norvane-api';
import { isApiError } from '@vemo/norvane-api';
import { readDocumentView } from '../documentView';

export const REVIEW_POLL_MS = 3_000;
export const REVIEW_LIMIT_MS = 600_000;

export const PASTE_MISSING = '请粘贴合同正文，或改用上传文件';
export const FILE_MISSING = '请先选择合同文件，或改用粘贴文本';

type Reviews = CloudApi['main']['contractReviews'];

export interface ReviewForm {
  source: 'file' | 'text';
  text: string;
  title: string;
  stance: string;
  presetKey: string;
  instructions: string;
}

/** Why the form cannot be sent yet, or null. */
export function reviewProblem(form: ReviewForm, hasFile: boolean): string | null {
  if (form.source === 'file') return hasFile ? null : FILE_MISSING;
  return form.text.trim() ? null : PASTE_MISSING;
}

/** The create body: blanks left out, and either the uploaded file or the pasted text, never both. */
export function reviewBody(form: ReviewForm, fileId: string | null, idempotencyKey: string): NewContractReview {
  const title = form.title.trim();
  const instructions = form.instructions.trim();
  return {
    idempotencyKey,
    stance: form.stance,
    presetKey: form.presetKey,
    ...(title ? { title } : {}),
    ...(instructions ? { instructions } : {}),
    ...(form.source === 'file' && fileId ? { fileId } : { text: form.text.trim() }),
  };
}

export const isReviewLive = (stage: string | null | undefined): boolean => stage === 'extracting' || stage === 'drafting';

export const DEFAULT_PRESETS: ReviewPreset[] = [{ key: 'standard', label: '常规' }];

/** The presets of the review's template, or 常规 alone. */
export function reviewPresets(review: ContractReviewRecord | null): ReviewPreset[] {
  const presets = review?.document?.template?.presets;
  return Array.isArray(presets) && presets.length > 0 ? presets : DEFAULT_PRESETS;
}

/** standard when offered, else the first preset. */
export const initialPreset = (presets: readonly ReviewPreset[]): string =>
  presets.some((preset) => preset.key === 'standard') ? 'standard' : (presets[0]?.key ?? 'standard');

export function readReview(value: unknown): ContractReviewRecord {
  const review = (value ?? {}) as Partial<ContractReviewRecord>;
  return {
    workspace: review.workspace as ContractReviewRecord['workspace'],
    material: review.material ?? null,
    document: review.document ? readDocumentView(review.document) : null,
    stage: review.stage ?? '',
    error: review.error ?? null,
  };
}

export interface ReviewLoadCalls {
  get: Reviews['get'];
  list: Reviews['list'];
  getDocument: CloudApi['main']['documents']['get'];
}

/** The review; when its own address answers 404, the list's entry with its document (if that can be fetched). */
export async function loadReview(calls: ReviewLoadCalls, workspaceId: string): Promise<ContractReviewRecord> {
  try {
    return readReview(await calls.get(workspaceId));
  } catch (failure) {
    if (!isApiError(failure) || failure.status !== 404) throw failure;
    const entries = await calls.list().then((page) => page.records as unknown as ContractReviewEntry[], () => []);
    const entry = entries.find((item) => item.workspace?.id === workspaceId);
    if (!entry) throw failure;
    const document = entry.documentId ? await calls.getDocument(entry.documentId).then(readDocumentView, () => null) : null;
    return { workspace: entry.workspace, material: null, document, stage: entry.stage, error: entry.error ?? null };
  }
}

/** Attaches a review's workspace to a case. */
export const attachReview = (main: Pick<CloudApi['main'], 'workspaces'>, workspaceId: string, matterId: string) =>
  main.workspaces.attach(workspaceId, { matterId });

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Follows a live review: every 3 s a load, shown while the loop is current, until the stage is not live or 600 s
 * have passed. `current` tells whether this loop is still the newest one.
 */
export async function followReview(
  load: () => Promise<ContractReviewRecord>,
  show: (review: ContractReviewRecord) => void,
  current: () => boolean,
): Promise<void> {
  const started = Date.now();
  while (Date.now() - started < REVIEW_LIMIT_MS) {
    await wait(REVIEW_POLL_MS);
    if (!current()) return;
    const review = await load().catch(() => null);
    if (!current()) return;
    if (!review) continue;
    show(review);
    if (!isReviewLive(review.stage)) return;
  }
}
