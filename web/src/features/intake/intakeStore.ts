import type { ApiRecord, CloudApi } from '@vemo/norvane-api';
import { gatherPages, isApiError } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { countDeadlineChanges } from '../../shared/deadlineChanges';
import { createStore } from '../../shared/store';
import type { UploadPhase } from '../../shared/upload/uploads';
import { draftOf, invalidCandidateIndex, newestFirst, previewOf, type IntakeDraft, type IntakePreview } from './intakeModel';

export const EVIDENCE_INVALID_TEXT = '原文依据无法匹配，请删除该候选后再预览';
export const NO_TEXT_RECOGNISED = '没有识别出文字，请换一份更清晰的材料';

export type IntakeCalls = CloudApi['main']['intakeDrafts'];
export type Operation = 'extract' | 'remove' | 'preview' | 'confirm' | 'discard';

export interface IntakeDeps {
  matterId: string;
  calls: IntakeCalls;
  uploadAndRecognize: (data: Blob, fileName: string, onPhase?: (phase: UploadPhase) => void) => Promise<{ text: string }>;
  toast: { success(text: string): void; warn(text: string): void; error(text: string): void };
  /** After a confirm or discard: the case reloads and the case list hears of it. */
  changed: () => void;
}

export interface IntakeState {
  list: { loading: boolean; error: string | null; drafts: IntakeDraft[] };
  openId: string | null;
  draft: { loading: boolean; error: string | null; value: IntakeDraft | null };
  operation: Operation | null;
  preview: IntakePreview | null;
  invalidIndex: number | null;
  /** Why the last extraction failed: the unmodelled track, or the message. */
  extractFailure: { unsupported: boolean; message: string } | null;
  /** A file or voice entry is making a draft. */
  entry: 'upload' | 'ocr' | 'voice' | null;
  entryError: string | null;
}

const initial = (openId: string | null): IntakeState => ({
  list: { loading: true, error: null, drafts: [] },
  openId,
  draft: { loading: openId !== null, error: null, value: null },
  operation: null,
  preview: null,
  invalidIndex: null,
  extractFailure: null,
  entry: null,
  entryError: null,
});

/**
 * The intake tab's drafts: the list, the one open draft and the operations on it, one at a time. A draft is
 * extracted by itself once per id, whatever renders; loads and the list drop answers that are no longer
 * the newest.
 */
export function createIntakeStore({ matterId, calls, uploadAndRecognize, toast, changed }: IntakeDeps, openId: string | null) {
  const state = createStore<IntakeState>(initial(openId));
  const merge = (fields: Partial<IntakeState>) => state.set((current) => ({ ...current, ...fields }));
  const extractedOnce = new Set<string>();
  let listLoad = 0;
  let draftLoad = 0;

  async function loadList(): Promise<void> {
    const mine = ++listLoad;
    merge({ list: { ...state.get().list, loading: true, error: null } });
    try {
      const records = await gatherPages<ApiRecord>((query) => calls.list(matterId, query));
      if (mine === listLoad) merge({ list: { loading: false, error: null, drafts: newestFirst(records.map(draftOf)) } });
    } catch (error) {
      if (mine === listLoad) merge({ list: { loading: false, error: userMessage(error, '草稿列表加载失败'), drafts: state.get().list.drafts } });
    }
  }

  /** A new state of the open draft: the preview and the invalid mark go with the old one. */
  function show(value: ApiRecord): void {
    const draft = draftOf(value);
    merge({ draft: { loading: false, error: null, value: draft }, preview: null, invalidIndex: null });
    if (draft.status === 'draft' && !draft.extracted && !extractedOnce.has(draft.id)) {
      extractedOnce.add(draft.id);
      void extract();
    }
  }

  async function open(id: string): Promise<void> {
    const mine = ++draftLoad;
    merge({ openId: id, draft: { loading: true, error: null, value: null }, preview: null, invalidIndex: null, extractFailure: null });
    try {
      const value = await calls.get(matterId, id);
      if (mine === draftLoad) show(value);
    } catch (error) {
      if (mine !== draftLoad) return;
      const missing = isApiError(error) && error.status === 404;
      merge({ draft: { loading: false, error: missing ? '草稿不存在' : userMessage(error, '草稿加载失败'), value: null } });
    }
  }

  async function run<T>(operation: Operation, call: () => Promise<T>, fallback: string, done: (answer: T) => void, failed?: (error: unknown) => boolean) {
    if (state.get().operation !== null) return;
    merge({ operation });
    try {
      const answer = await call();
      merge({ operation: null });
      done(answer);
    } catch (error) {
      merge({ operation: null });
      if (!failed?.(error)) toast.error(userMessage(error, fallback));
    }
  }

  const current = () => state.get().draft.value;

  function extract(): Promise<void> {
    const draft = current();
    if (!draft) return Promise.resolve();
    return run(
      'extract',
      () => calls.extract(matterId, draft.id, draft.version),
      '抽取失败，请重试',
      (answer) => {
        merge({ extractFailure: null });
        show(answer);
      },
      (error) => {
        const unsupported = isApiError(error) && error.code === 'TRACK_UNSUPPORTED';
        merge({ extractFailure: { unsupported, message: userMessage(error, '抽取失败') } });
        return false;
      },
    );
  }

  function removeCandidate(index: number): Promise<void> {
    const draft = current();
    if (!draft || state.get().preview) return Promise.resolve();
    const candidates = draft.rawCandidates.filter((_candidate, i) => i !== index);
    return run('remove', () => calls.patch(matterId, draft.id, { version: draft.version, candidates }), '删除失败，请重试', show);
  }

  function preview(): Promise<void> {
    const draft = current();
    if (!draft) return Promise.resolve();
    return run(
      'preview',
      () => calls.preview(matterId, draft.id),
      '预览失败，请重试',
      (answer) => merge({ preview: previewOf(answer) }),
      (error) => {
        const index = isApiError(error) && error.code === 'EVIDENCE_INVALID' ? invalidCandidateIndex(error.field) : null;
        if (index === null) return false;
        merge({ invalidIndex: index });
        toast.warn(EVIDENCE_INVALID_TEXT);
        return true;
      },
    );
  }

  function refreshAfterChange(): void {
    void loadList();
    changed();
  }

  function confirm(): Promise<void> {
    const draft = current();
    const held = state.get().preview;
    if (!draft || !held) return Promise.resolve();
    return run('confirm', () => calls.confirm(matterId, draft.id, { version: held.version, previewToken: held.previewToken }), '确认失败，请重试', (answer) => {
      toast.success(`已建档 · 新增 ${countDeadlineChanges(held.summary, 'create')} 项期限`);
      show(answer);
      refreshAfterChange();
    });
  }

  function discard(): Promise<void> {
    const draft = current();
    if (!draft) return Promise.resolve();
    return run('discard', () => calls.discard(matterId, draft.id, draft.version), '放弃失败，请重试', (answer) => {
      toast.success('已放弃本次案情草稿');
      const record: unknown = answer;
      if (record && typeof record === 'object') show(record as ApiRecord);
      else show({ ...draftRecord(draft), status: 'discarded' });
      refreshAfterChange();
    });
  }

  async function createFrom(text: string): Promise<void> {
    const created = await calls.create(matterId, { sourceText: text });
    void loadList();
    await open(created.id);
  }

  async function attachFile(file: File): Promise<void> {
    if (state.get().entry) return;
    merge({ entry: 'upload', entryError: null });
    try {
      const { text } = await uploadAndRecognize(file, file.name, (phase) => merge({ entry: phase }));
      const trimmed = text.trim();
      if (trimmed === '') {
        merge({ entry: null, entryError: NO_TEXT_RECOGNISED });
        return;
      }
      await createFrom(trimmed);
      merge({ entry: null });
    } catch (error) {
      merge({ entry: null, entryError: userMessage(error, '上传或识别失败') });
    }
  }

  async function dictated(text: string): Promise<void> {
    if (state.get().entry) return;
    merge({ entry: 'voice', entryError: null });
    try {
      await createFrom(text);
      merge({ entry: null });
    } catch (error) {
      merge({ entry: null, entryError: userMessage(error, '建档失败') });
    }
  }

  return {
    state,
    loadList,
    open,
    extract,
    removeCandidate,
    preview,
    /** "返回修改": the preview goes, the candidates can be removed again. */
    dropPreview: () => merge({ preview: null }),
    confirm,
    discard,
    attachFile,
    dictated,
    backToList(): void {
      if (state.get().operation !== null) return;
      draftLoad += 1;
      merge({ openId: null, draft: { loading: false, error: null, value: null }, preview: null, invalidIndex: null, extractFailure: null });
    },
  };
}

// The record a discard without answer leaves behind, for `show`.
function draftRecord(draft: IntakeDraft): ApiRecord {
  return { ...draft, candidates: draft.rawCandidates, extracted: draft.extracted ? true : null };
}

export type IntakeStore = ReturnType<typeof createIntakeStore>;
