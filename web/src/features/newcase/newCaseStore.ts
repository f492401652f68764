import type { ApiRecord, MatterChanges, NewMatter } from '@vemo/norvane-api';
import { ApiError } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import type { CaseCause } from '../../shared/causes/caseCauses';
import type { ChatImport } from '../../shared/chatImport';
import { parseCaseText } from '../../shared/parsers/caseText';
import { createStore } from '../../shared/store';
import type { UploadPhase } from '../../shared/upload/uploads';
import {
  extractionCaseType,
  extractionRole,
  extractionTitle,
  factsOf,
  formReducer,
  startForm,
  type CaseFacts,
  type FillResult,
  type FormAction,
  type NewCaseForm,
  type NewCaseValues,
} from './newCaseForm';

export const PARSE_DELAY_MS = 800;
export const NO_TEXT_RECOGNISED = '没有识别出文字，请换一份更清晰的材料';
export const UPLOAD_FAILED = '上传或识别失败';
export const CREATE_FAILED = '创建失败，请重试';
export const FACTS_FAILED = '部分要素未写入';
export const DRAFT_FAILED = '案情草稿创建失败';

export interface NewCaseCalls {
  extractCaseMeta(body: { sourceText: string }): Promise<ApiRecord>;
  searchCauses(caseType: string, keyword: string): Promise<CaseCause[]>;
  createMatter(body: NewMatter): Promise<{ matter: ApiRecord & { id: string } }>;
  updateMatter(matterId: string, body: MatterChanges): Promise<unknown>;
  createDraft(matterId: string, body: { sourceText: string }): Promise<{ id: string }>;
  createChatDraft(
    matterId: string,
    body: { conversationId: string; selections: ChatImport['selections']; idempotencyKey: string },
  ): Promise<{ id: string }>;
  uploadAndRecognize(data: Blob, fileName: string, onPhase?: (phase: UploadPhase) => void): Promise<{ text: string }>;
}

export interface NewCaseDeps {
  calls: NewCaseCalls;
  now: () => Date;
  newUuid: () => string;
}

export interface NewCaseState {
  form: NewCaseForm;
  upload: { fileName: string; phase: UploadPhase } | null;
  uploadError: string | null;
  saving: boolean;
  error: string | null;
  chat: ChatImport | null;
}

/** What a successful save reports: the case, its draft when one was made, and the warning when a later step failed. */
export interface CreatedCase {
  matterId: string;
  draftId: string | null;
  title: string;
  warning: string | null;
}

const start = (chat: ChatImport | null): NewCaseState => ({
  form: startForm(),
  upload: null,
  uploadError: null,
  saving: false,
  error: null,
  chat,
});

const fieldOf = (error: unknown): string | undefined => (error instanceof ApiError ? error.field : undefined);

/**
 * The new-case dialog's work outside rendering: the narrative's two waves of filling (the local parser at
 * once, the cloud extraction after it), the file recognition and the save sequence. Every answer carries the
 * form's generation, so nothing lands after a reset.
 */
export function createNewCaseStore({ calls, now, newUuid }: NewCaseDeps) {
  const state = createStore<NewCaseState>(start(null));
  let generation = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let extraction: Promise<void> = Promise.resolve();

  const merge = (fields: Partial<NewCaseState>) => state.set((current) => ({ ...current, ...fields }));
  const dispatch = (action: FormAction) => state.set((current) => ({ ...current, form: formReducer(current.form, action) }));
  const form = () => state.get().form;

  async function lookUpCause(name: string | null | undefined, caseType: string, mine: number): Promise<CaseCause | null> {
    const wanted = name?.trim();
    if (!wanted || form().touched.has('cause')) return null;
    try {
      const options = await calls.searchCauses(caseType, wanted);
      return mine === generation ? (options.find((option) => option.name === wanted) ?? null) : null;
    } catch {
      return null;
    }
  }

  async function fillFrom(result: FillResult & { causeName?: string | null }, mine: number, request?: number) {
    const typeAfter = result.caseType && !form().touched.has('caseType') ? result.caseType : form().values.caseType;
    const cause = await lookUpCause(result.causeName, typeAfter || 'civil', mine);
    if (mine !== generation) return;
    dispatch({ type: 'fill', result: { title: result.title, role: result.role, caseType: result.caseType, cause }, request });
  }

  function extract(text: string, mine: number): Promise<void> {
    const request = form().request + 1;
    dispatch({ type: 'extracting', request });
    return calls.extractCaseMeta({ sourceText: text }).then(
      async (answer) => {
        if (mine !== generation || request !== form().request) return;
        await fillFrom(
          { title: extractionTitle(answer), role: extractionRole(answer), caseType: extractionCaseType(answer), causeName: String(answer.causeName ?? '') },
          mine,
          request,
        );
        if (mine === generation) dispatch({ type: 'extracted', request, facts: factsOf(answer) });
      },
      () => {
        if (mine === generation) dispatch({ type: 'extracted', request, facts: null });
      },
    );
  }

  function parse(text: string): void {
    const mine = generation;
    const local = parseCaseText(text, { now: now() });
    void fillFrom({ title: local.title, role: local.role, caseType: local.caseType, causeName: local.cause }, mine);
    extraction = extract(text, mine);
  }

  function setNarrative(text: string): void {
    dispatch({ type: 'narrative', text });
    clearTimeout(timer);
    const trimmed = text.trim();
    if (trimmed !== '') timer = setTimeout(() => parse(trimmed), PARSE_DELAY_MS);
  }

  /** Dictated text goes on a new line after what is there. */
  function appendDictation(text: string): void {
    const current = form().narrative;
    setNarrative(current === '' ? text : `${current}\n${text}`);
  }

  async function attachFile(file: File): Promise<void> {
    if (state.get().upload) return;
    const mine = generation;
    merge({ upload: { fileName: file.name, phase: 'upload' }, uploadError: null });
    try {
      const { text } = await calls.uploadAndRecognize(file, file.name, (phase) => {
        if (mine === generation) merge({ upload: { fileName: file.name, phase } });
      });
      if (mine !== generation) return;
      const trimmed = text.trim();
      if (trimmed === '') {
        merge({ upload: null, uploadError: NO_TEXT_RECOGNISED });
        return;
      }
      merge({ upload: null });
      clearTimeout(timer);
      dispatch({ type: 'narrative', text });
      parse(trimmed);
    } catch (error) {
      if (mine === generation) merge({ upload: null, uploadError: userMessage(error, UPLOAD_FAILED) });
    }
  }

  async function writeFacts(matterId: string, facts: CaseFacts): Promise<string | null> {
    if (Object.keys(facts).length === 0) return null;
    try {
      await calls.updateMatter(matterId, facts);
      return null;
    } catch (error) {
      const field = fieldOf(error);
      if (!field || !(field in facts)) return null;
      const rest: CaseFacts = { ...facts };
      delete rest[field as keyof CaseFacts];
      if (Object.keys(rest).length > 0) await calls.updateMatter(matterId, rest).catch(() => undefined);
      return `${userMessage(error, FACTS_FAILED)}，已跳过该字段`;
    }
  }

  async function createDraft(matterId: string, narrative: string, chat: ChatImport | null): Promise<string | null> {
    if (narrative !== '') return (await calls.createDraft(matterId, { sourceText: narrative })).id;
    if (chat) {
      const body = { conversationId: chat.conversationId, selections: chat.selections, idempotencyKey: newUuid() };
      return (await calls.createChatDraft(matterId, body)).id;
    }
    return null;
  }

  /** The save sequence; resolves with the created case, or null when nothing was created. */
  async function save(): Promise<CreatedCase | null> {
    const { values } = form();
    const title = values.title.trim();
    if (title === '' || state.get().saving) return null;
    merge({ saving: true, error: null });
    let created: { id: string; title: string };
    try {
      const { matter } = await calls.createMatter({
        title,
        caseType: values.caseType,
        role: values.role,
        causeCode: values.cause?.code ?? null,
        smallClaims: values.smallClaims,
        foreignRelated: values.foreignRelated,
      });
      created = { id: matter.id, title: typeof matter.title === 'string' && matter.title ? matter.title : title };
    } catch (error) {
      merge({ saving: false, error: userMessage(error, CREATE_FAILED) });
      return null;
    }
    await extraction;
    let warning = await writeFacts(created.id, form().facts);
    let draftId: string | null = null;
    try {
      draftId = await createDraft(created.id, form().narrative.trim(), state.get().chat);
    } catch (error) {
      warning = userMessage(error, DRAFT_FAILED);
    }
    reset(null);
    return { matterId: created.id, draftId, title: created.title, warning };
  }

  /** Back to the start values; answers still on their way are dropped. */
  function reset(chat: ChatImport | null): void {
    generation += 1;
    clearTimeout(timer);
    extraction = Promise.resolve();
    state.set(start(chat));
  }

  return {
    state,
    edit: (values: Partial<NewCaseValues>) => dispatch({ type: 'edit', values }),
    setNarrative,
    appendDictation,
    attachFile,
    save,
    reset,
    /** The dialog opened for another chat source (or none): it starts fresh. */
    openFor(chat: ChatImport | null): void {
      if (chat !== state.get().chat) reset(chat);
    },
    dispose(): void {
      generation += 1;
      clearTimeout(timer);
    },
  };
}

export type NewCaseStore = ReturnType<typeof createNewCaseStore>;
