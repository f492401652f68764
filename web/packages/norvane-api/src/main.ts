import type { ApiClient, CallOptions, HttpMethod, Query } from './client';
import { seg, serviceCalls } from './client';
import { keyOf, listOf, paged, withDefaults, type ApiRecord, type Page, type PageQuery } from './common';

// ---- shared shapes ----------------------------------------------------------

export type ContainerKind = 'matter' | 'workspace';

export interface ContainerRef {
  kind: ContainerKind;
  id: string;
}

export interface Versioned {
  version: number;
}

export type Matter = ApiRecord & { id: string };
export type MatterDetail = ApiRecord;

export interface NewMatter extends ApiRecord {
  title: string;
  caseType?: string;
  role?: string;
  causeCode?: string | null;
  smallClaims?: boolean;
  foreignRelated?: boolean;
}

// Only the changed keys; a cleared text is sent as null. With `version` a stale edit is refused (409).
export interface MatterChanges {
  version?: number;
  title?: string | null;
  role?: string | null;
  causeCode?: string | null;
  ourParty?: string | null;
  counterparty?: string | null;
  court?: string | null;
  caseNo?: string | null;
}

export interface RecordEventBody {
  type: string;
  occurredAt: string;
  payload?: ApiRecord;
  requestId: string;
}

export interface EventOutcome extends ApiRecord {
  outcome?: ApiRecord & { summary?: unknown };
}

export interface TaskListQuery extends PageQuery {
  from?: string;
  to?: string;
  status?: string;
}

export interface OverviewPatch extends Versioned {
  paragraphs: Array<ApiRecord & { id: string }>;
}

export interface AdoptConclusionBody {
  conversationId: string;
  messageId: string;
}

export interface IntakeDraftPatch extends Versioned {
  candidates: unknown[];
}

export interface IntakeDraftConfirm extends Versioned {
  previewToken: string;
}

export interface ChatIntakeDraftBody {
  conversationId: string;
  selections: unknown[];
  idempotencyKey: string;
}

export interface NewParty extends ApiRecord {
  role?: string;
  side?: string;
  entityType?: string;
  name: string;
  details?: unknown;
  agents?: unknown;
  serviceAddress?: { address: string; phone?: string };
  sourceRefs?: unknown;
}

export interface NewNote {
  text: string;
  sourceRef?: { kind: string; id: string; anchor?: unknown };
}

export type NoteChanges = { pinned: boolean } | { text: string };

export interface NewWorkspace {
  title: string;
  kind: string;
}

export interface WorkspaceChanges extends Versioned {
  title: string;
}

export type AttachBody = { matterId: string } | { createMatter: { title: string; caseType?: string; role?: string } };

export interface AttachResult extends ApiRecord {
  matter: Matter;
  moved: { parties: number; materials: number; documents: number; tasks: number };
}

export interface ConsultationTurn {
  speaker: 'client' | 'lawyer';
  text: string;
}

export interface IdempotentBody {
  idempotencyKey: string;
}

export interface ConsultationFinish extends IdempotentBody {
  instructions?: string;
}

export interface NewContractReview extends IdempotentBody {
  stance: string;
  presetKey: string;
  title?: string;
  instructions?: string;
  fileId?: string;
  text?: string;
}

export interface ContainerQuery extends PageQuery {
  containerType: ContainerKind;
  containerId: string;
}

export interface NewDocument extends IdempotentBody {
  containerType: ContainerKind;
  containerId: string;
  form: string;
  stance: string;
  templateId?: string;
  title: string;
  causeCode?: string;
  renderMode?: string;
  partyIds?: string[];
  draft: { mode: 'ai' | 'empty'; instructions?: string };
}

export interface DocumentView extends ApiRecord {
  document: ApiRecord & { id: string; version: number; containerType: ContainerKind; containerId: string };
  version: ApiRecord & { versionNo: number; sections: unknown[] };
  drafting?: ApiRecord & { status?: string; runId?: string; error?: unknown };
  template?: unknown;
}

export interface SectionsPatch extends Versioned {
  sections: unknown[];
  changeSummary?: string;
}

export interface ConvertBody extends Versioned {
  to: string;
  acknowledgeLoss?: true;
}

export interface RedraftBody extends Versioned {
  instructions?: string;
}

export interface ReviseBody extends Versioned {
  instruction: string;
}

export interface StatusChange extends Versioned {
  status: string;
  note?: string;
}

export interface ResolveTemplateBody {
  form: string;
  stance: string;
  causeCode?: string;
  caseType?: string;
}

export interface NewTenantTemplate {
  baseTemplateId: string;
  name: string;
  patch: unknown;
}

export interface TenantTemplateChanges extends Versioned {
  name: string;
  patch: unknown;
}

export interface FileFormat {
  extensions: string[];
  contentType: string;
  extraction: string;
}

export interface UploadCredentialBody {
  filename: string;
  contentType: string;
  size: number;
}

export interface UploadCredential extends ApiRecord {
  upload: { host: string; fields: Record<string, string> };
  file: ApiRecord & { id: string };
}

export interface CloudFile extends ApiRecord {
  id: string;
  ocrStatus?: string;
  ocrError?: string | null;
  extractedText?: string | null;
}

export interface AttachMaterialBody {
  containerType: ContainerKind;
  containerId: string;
  fileId: string;
  title?: string;
}

export type MaterialChanges = Versioned & ({ title: string } | { category: string } | { pinned: boolean });

export interface MaterialTarget {
  to: { type: ContainerKind; id: string };
}

export interface NewRecording {
  matterId?: string | null;
}

export interface SegmentBody {
  index: number;
  fileId: string;
  durationSeconds?: number;
}

export interface SearchQuery extends Query {
  q: string;
  limit?: number;
}

export interface FeedbackBody {
  category: string;
  text: string;
  pageRef: string;
}

// ---- the service ------------------------------------------------------------

export function createMainService(client: ApiClient) {
  const { tenantCall: t, call: open } = serviceCalls(client, 'main');
  const list = async <T = ApiRecord>(key: string, method: HttpMethod, path: string, options?: CallOptions) =>
    listOf<T>(await t(method, path, options), key);

  const matter = (matterId: string) => `/matters/${seg(matterId)}`;
  const workspace = (workspaceId: string) => `/workspaces/${seg(workspaceId)}`;
  const document = (documentId: string) => `/documents/${seg(documentId)}`;
  const recording = (recordingId: string) => `/intake-recordings/${seg(recordingId)}`;

  function execution(matterId: string) {
    const base = `${matter(matterId)}/execution`;
    return {
      titles: {
        list: () => list('titles', 'GET', `${base}/titles`),
        create: (body: ApiRecord) => t<ApiRecord>('POST', `${base}/titles`, { body }),
        update: (titleId: string, body: ApiRecord) => t<ApiRecord>('PATCH', `${base}/titles/${seg(titleId)}`, { body }),
        remove: (titleId: string) => t<void>('DELETE', `${base}/titles/${seg(titleId)}`),
      },
      obligations: {
        list: () => list('obligations', 'GET', `${base}/obligations`),
        create: (body: ApiRecord) => t<ApiRecord>('POST', `${base}/obligations`, { body }),
        update: (obligationId: string, body: ApiRecord) =>
          t<ApiRecord>('PATCH', `${base}/obligations/${seg(obligationId)}`, { body }),
        remove: (obligationId: string) => t<void>('DELETE', `${base}/obligations/${seg(obligationId)}`),
        recalc: (obligationId: string) => t<ApiRecord>('POST', `${base}/obligations/${seg(obligationId)}/recalc`),
      },
      repayments: {
        list: () => list('repayments', 'GET', `${base}/repayments`),
        create: (body: ApiRecord) => t<ApiRecord>('POST', `${base}/repayments`, { body }),
        remove: (repaymentId: string) => t<void>('DELETE', `${base}/repayments/${seg(repaymentId)}`),
      },
      summary: (asOf?: string) => t<ApiRecord>('GET', `${base}/summary`, { query: { asOf } }),
    };
  }

  function container(ref: ContainerRef) {
    const prefix = ref.kind === 'matter' ? matter(ref.id) : workspace(ref.id);
    return {
      parties: {
        list: () => list('parties', 'GET', `${prefix}/parties`),
        create: (body: NewParty) => t<ApiRecord>('POST', `${prefix}/parties`, { body }),
        update: (partyId: string, body: ApiRecord & Versioned) =>
          t<ApiRecord>('PATCH', `${prefix}/parties/${seg(partyId)}`, { body }),
        remove: (partyId: string) => t<void>('DELETE', `${prefix}/parties/${seg(partyId)}`),
        extract: (materialIds: string[]) => t<unknown>('POST', `${prefix}/parties/extract`, { body: { materialIds } }),
        reorder: (ids: string[]) => list('parties', 'POST', `${prefix}/parties/reorder`, { body: { ids } }),
      },
      notes: {
        list: (query?: PageQuery) => t<Page>('GET', `${prefix}/notes`, { query }),
        create: (body: NewNote) => t<ApiRecord>('POST', `${prefix}/notes`, { body }),
        update: (noteId: string, body: NoteChanges) => t<ApiRecord>('PATCH', `${prefix}/notes/${seg(noteId)}`, { body }),
        remove: (noteId: string) => t<void>('DELETE', `${prefix}/notes/${seg(noteId)}`),
      },
      records: {
        list: (query?: PageQuery) => t<Page>('GET', `${prefix}/records`, { query }),
        summary: (query?: Query) => t<ApiRecord>('GET', `${prefix}/records/summary`, { query }),
        create: (body: ApiRecord) => t<ApiRecord>('POST', `${prefix}/records`, { body }),
        update: (recordId: string, body: ApiRecord) => t<ApiRecord>('PATCH', `${prefix}/records/${seg(recordId)}`, { body }),
        remove: (recordId: string) => t<void>('DELETE', `${prefix}/records/${seg(recordId)}`),
      },
      tasks: {
        create: (body: ApiRecord) => t<ApiRecord>('POST', `${prefix}/tasks`, { body }),
        // A matter's own tasks are edited through the manual-task path.
        update: (taskId: string, body: ApiRecord) =>
          t<ApiRecord>('PATCH', `${prefix}/tasks/${seg(taskId)}${ref.kind === 'matter' ? '/manual' : ''}`, { body }),
        remove: (taskId: string) => t<void>('DELETE', `${prefix}/tasks/${seg(taskId)}`),
      },
    };
  }

  return {
    // matters
    listMatters: (query?: PageQuery) => t<Page<Matter>>('GET', '/matters', { query }),
    getMatter: (matterId: string) => t<MatterDetail>('GET', matter(matterId)),
    createMatter: (body: NewMatter) => t<{ matter: Matter }>('POST', '/matters', { body }),
    updateMatter: (matterId: string, body: MatterChanges) => t<{ matter: Matter }>('PATCH', matter(matterId), { body }),
    deleteMatter: (matterId: string) => t<void>('DELETE', matter(matterId)),
    batchDeleteMatters: (ids: string[]) => t<void>('POST', '/matters/batch-delete', { body: { ids } }),
    getPlan: (matterId: string) => t<ApiRecord>('GET', `${matter(matterId)}/plan`),
    listEvents: (matterId: string, query?: PageQuery) => t<Page>('GET', `${matter(matterId)}/events`, { query }),
    recordEvent: (matterId: string, body: RecordEventBody) => t<EventOutcome>('POST', `${matter(matterId)}/events`, { body }),
    revokeEvent: (matterId: string, eventId: string) =>
      t<{ summary?: unknown }>('POST', `${matter(matterId)}/events/${seg(eventId)}/revoke`),
    listMatterTasks: (matterId: string, query?: PageQuery) => t<Page>('GET', `${matter(matterId)}/tasks`, { query }),
    listReminders: (matterId: string, query?: PageQuery) => t<Page>('GET', `${matter(matterId)}/reminders`, { query }),
    listTasks: (query?: TaskListQuery) => t<Page>('GET', '/tasks', { query }),
    patchTask: (matterId: string, taskId: string, status: string) =>
      t<ApiRecord>('PATCH', `${matter(matterId)}/tasks/${seg(taskId)}`, { body: { status } }),
    explainTask: (matterId: string, taskId: string) =>
      t<ApiRecord>('POST', `${matter(matterId)}/tasks/${seg(taskId)}/explanation`),
    reconcile: (matterId: string) => t<unknown>('POST', `${matter(matterId)}/reconcile`),
    matterOverview: (matterId: string) => t<{ overview: ApiRecord | null }>('GET', `${matter(matterId)}/overview`),
    regenerateMatterOverview: (matterId: string, body?: { force: true }) =>
      t<{ overview: ApiRecord | null; queued: boolean }>('POST', `${matter(matterId)}/overview/regenerate`, { body: body ?? {} }),

    overview: {
      patch: (matterId: string, body: OverviewPatch) => t<ApiRecord>('PATCH', `${matter(matterId)}/overview`, { body }),
      versions: (matterId: string) => list('versions', 'GET', `${matter(matterId)}/overview/versions`),
      restore: (matterId: string, versionNo: number) =>
        t<ApiRecord>('POST', `${matter(matterId)}/overview/versions/${seg(versionNo)}/restore`),
      markdown: (matterId: string) => t<{ markdown: string }>('GET', `${matter(matterId)}/overview/markdown`),
      conclusions: {
        list: (matterId: string) => list('conclusions', 'GET', `${matter(matterId)}/adopted-conclusions`),
        get: (matterId: string, id: string) => t<ApiRecord>('GET', `${matter(matterId)}/adopted-conclusions/${seg(id)}`),
        adopt: (matterId: string, body: AdoptConclusionBody) =>
          t<void>('POST', `${matter(matterId)}/adopted-conclusions`, { body }),
        remove: (matterId: string, id: string) => t<void>('DELETE', `${matter(matterId)}/adopted-conclusions/${seg(id)}`),
      },
    },

    insights: {
      timeline: (matterId: string) => t<{ entries: ApiRecord[] }>('GET', `${matter(matterId)}/timeline`),
      relations: (matterId: string) => t<ApiRecord>('GET', `${matter(matterId)}/visuals/relations`),
      aiSnapshot: (matterId: string) => t<ApiRecord>('GET', `${matter(matterId)}/ai-snapshot`),
      accessCheck: (matterIds: string[]) => list<string>('allowedMatterIds', 'POST', '/matters/access-check', { body: { matterIds } }),
      dailyReport: (date?: string) => t<ApiRecord>('GET', '/daily-report', { query: { date } }),
      overview: (query: { from: string; to: string }) => t<ApiRecord>('GET', '/insights', { query }),
    },

    intakeDrafts: {
      list: (matterId: string, query?: PageQuery) => t<Page>('GET', `${matter(matterId)}/intake-drafts`, { query }),
      create: (matterId: string, body: ApiRecord & { sourceText: string }) =>
        t<ApiRecord & { id: string }>('POST', `${matter(matterId)}/intake-drafts`, { body }),
      get: (matterId: string, draftId: string) => t<ApiRecord>('GET', `${matter(matterId)}/intake-drafts/${seg(draftId)}`),
      patch: (matterId: string, draftId: string, body: IntakeDraftPatch) =>
        t<ApiRecord>('PATCH', `${matter(matterId)}/intake-drafts/${seg(draftId)}`, { body }),
      extract: (matterId: string, draftId: string, version: number) =>
        t<ApiRecord>('POST', `${matter(matterId)}/intake-drafts/${seg(draftId)}/extract`, { body: { version } }),
      preview: (matterId: string, draftId: string) =>
        t<ApiRecord & { previewToken: string }>('POST', `${matter(matterId)}/intake-drafts/${seg(draftId)}/preview`),
      confirm: (matterId: string, draftId: string, body: IntakeDraftConfirm) =>
        t<ApiRecord>('POST', `${matter(matterId)}/intake-drafts/${seg(draftId)}/confirm`, { body }),
      discard: (matterId: string, draftId: string, version: number) =>
        t<void>('POST', `${matter(matterId)}/intake-drafts/${seg(draftId)}/discard`, { body: { version } }),
      fromChat: (matterId: string, body: ChatIntakeDraftBody) =>
        t<ApiRecord & { id: string }>('POST', `${matter(matterId)}/chat-intake-drafts`, { body }),
    },

    execution,
    container,
    listWorkspaceTasks: (workspaceId: string) => list('tasks', 'GET', `${workspace(workspaceId)}/tasks`),

    workspaces: {
      list: (query?: PageQuery) => t<Page>('GET', '/workspaces', { query: paged(query, 1, 100) }),
      get: (workspaceId: string) => t<ApiRecord>('GET', workspace(workspaceId)),
      create: (body: NewWorkspace) => t<ApiRecord>('POST', '/workspaces', { body }),
      update: (workspaceId: string, body: WorkspaceChanges) => t<ApiRecord>('PATCH', workspace(workspaceId), { body }),
      archive: (workspaceId: string) => t<ApiRecord>('POST', `${workspace(workspaceId)}/archive`),
      remove: (workspaceId: string) => t<void>('DELETE', workspace(workspaceId)),
      attach: (workspaceId: string, body: AttachBody) => t<AttachResult>('POST', `${workspace(workspaceId)}/attach`, { body }),
      consultation: {
        state: (workspaceId: string) => t<ApiRecord>('GET', `${workspace(workspaceId)}/consultation/state`),
        addTurn: (workspaceId: string, body: ConsultationTurn) =>
          t<void>('POST', `${workspace(workspaceId)}/consultation/turns`, { body }),
        finish: (workspaceId: string, body: ConsultationFinish) =>
          t<{ document: ApiRecord }>('POST', `${workspace(workspaceId)}/consultation/finish`, { body }),
      },
      diligence: {
        init: (workspaceId: string) => t<ApiRecord>('POST', `${workspace(workspaceId)}/diligence/init`),
        list: (workspaceId: string) => t<{ items: ApiRecord[] }>('GET', `${workspace(workspaceId)}/diligence/items`),
        update: (workspaceId: string, itemKey: string, body: { status: string }) =>
          t<ApiRecord>('PATCH', `${workspace(workspaceId)}/diligence/items/${seg(itemKey)}`, { body }),
        match: (workspaceId: string) => t<ApiRecord>('POST', `${workspace(workspaceId)}/diligence/match`),
        interviewOutline: (workspaceId: string, body: IdempotentBody) =>
          t<ApiRecord>('POST', `${workspace(workspaceId)}/diligence/interview-outline`, { body }),
        supplementRequest: (workspaceId: string, body: IdempotentBody) =>
          t<ApiRecord>('POST', `${workspace(workspaceId)}/diligence/supplement-request`, { body }),
      },
    },

    contractReviews: {
      list: (query?: PageQuery) => t<Page>('GET', '/contract-reviews', { query: paged(query, 1, 100) }),
      get: (workspaceId: string) => t<ApiRecord>('GET', `/contract-reviews/${seg(workspaceId)}`),
      create: (body: NewContractReview) => t<{ workspace: ApiRecord }>('POST', '/contract-reviews', { body }),
      redraft: (workspaceId: string, body?: ApiRecord) =>
        t<ApiRecord>('POST', `/contract-reviews/${seg(workspaceId)}/redraft`, { body: body ?? {} }),
    },

    documents: {
      list: (query: ContainerQuery) => t<Page>('GET', '/documents', { query: paged(query, 1, 100) }),
      get: (documentId: string) => t<DocumentView>('GET', document(documentId)),
      create: (body: NewDocument) => t<{ document: ApiRecord & { id: string } }>('POST', '/documents', { body }),
      patch: (documentId: string, body: Versioned & { title: string }) =>
        t<DocumentView>('PATCH', document(documentId), { body }),
      remove: (documentId: string) => t<void>('DELETE', document(documentId)),
      versions: (documentId: string, query?: PageQuery) =>
        t<Page>('GET', `${document(documentId)}/versions`, { query: paged(query, 1, 50) }),
      version: (documentId: string, versionNo: number) =>
        t<ApiRecord>('GET', `${document(documentId)}/versions/${seg(versionNo)}`),
      restore: (documentId: string, versionNo: number, version: number) =>
        t<DocumentView>('POST', `${document(documentId)}/versions/${seg(versionNo)}/restore`, { body: { version } }),
      diff: (documentId: string, from: number, to: number) =>
        t<ApiRecord>('GET', `${document(documentId)}/versions/${seg(from)}/diff/${seg(to)}`),
      markdown: (documentId: string, query?: Query) =>
        t<{ markdown: string }>('GET', `${document(documentId)}/markdown`, { query }),
      patchSections: (documentId: string, body: SectionsPatch) =>
        t<DocumentView>('PATCH', `${document(documentId)}/sections`, { body }),
      convert: (documentId: string, body: ConvertBody) => t<DocumentView>('POST', `${document(documentId)}/convert`, { body }),
      redraft: (documentId: string, body: RedraftBody) => t<unknown>('POST', `${document(documentId)}/redraft`, { body }),
      revise: (documentId: string, sectionKey: string, body: ReviseBody) =>
        t<unknown>('POST', `${document(documentId)}/sections/${seg(sectionKey)}/revise`, { body }),
      changeStatus: (documentId: string, body: StatusChange) =>
        t<DocumentView>('POST', `${document(documentId)}/status`, { body }),
    },

    documentTemplates: {
      list: (query?: PageQuery) => t<Page>('GET', '/document-templates', { query: paged(query, 1, 100) }),
      forms: () => list('entries', 'GET', '/document-templates/forms'),
      get: (templateId: string, version?: number) =>
        t<ApiRecord & { definition?: unknown }>('GET', `/document-templates/${seg(templateId)}`, { query: { version } }),
      // No template is a normal answer here: any failure reads as none.
      resolve: async (body: ResolveTemplateBody): Promise<ApiRecord | null> => {
        try {
          return (await t<ApiRecord | null>('POST', '/document-templates/resolve', { body })) ?? null;
        } catch {
          return null;
        }
      },
    },

    tenantTemplates: {
      list: (query?: PageQuery) => t<Page>('GET', '/tenant-document-templates', { query: paged(query, 1, 100) }),
      get: (id: string) => t<ApiRecord>('GET', `/tenant-document-templates/${seg(id)}`),
      create: (body: NewTenantTemplate) => t<ApiRecord>('POST', '/tenant-document-templates', { body }),
      update: (id: string, body: TenantTemplateChanges) =>
        t<ApiRecord>('PATCH', `/tenant-document-templates/${seg(id)}`, { body }),
      activate: (id: string, version: number) =>
        t<ApiRecord>('POST', `/tenant-document-templates/${seg(id)}/activate`, { body: { version } }),
      retire: (id: string, version: number) =>
        t<ApiRecord>('POST', `/tenant-document-templates/${seg(id)}/retire`, { body: { version } }),
      remove: (id: string) => t<void>('DELETE', `/tenant-document-templates/${seg(id)}`),
    },

    files: {
      formats: () => t<{ formats: FileFormat[] }>('GET', '/files/formats'),
      uploadCredential: (body: UploadCredentialBody) => t<UploadCredential>('POST', '/files/upload-credential', { body }),
      confirm: (fileId: string) => t<CloudFile>('POST', `/files/${seg(fileId)}/confirm`),
      get: (fileId: string) => t<CloudFile>('GET', `/files/${seg(fileId)}`),
      ocr: (fileId: string) => t<CloudFile>('POST', `/files/${seg(fileId)}/ocr`),
      downloadUrl: (fileId: string) => t<{ url: string }>('GET', `/files/${seg(fileId)}/download-url`),
    },

    materials: {
      list: (query: ContainerQuery) => t<Page>('GET', '/materials', { query: paged(query, 1, 100) }),
      attach: (body: AttachMaterialBody) => t<ApiRecord>('POST', '/materials', { body }),
      get: (materialId: string) =>
        t<{ material: ApiRecord & { containerType: ContainerKind; containerId: string }; overview: unknown }>(
          'GET',
          `/materials/${seg(materialId)}`,
        ),
      patch: (materialId: string, body: MaterialChanges) => t<ApiRecord>('PATCH', `/materials/${seg(materialId)}`, { body }),
      remove: (materialId: string) => t<void>('DELETE', `/materials/${seg(materialId)}`),
      text: (materialId: string) => t<unknown>('GET', `/materials/${seg(materialId)}/text`),
      analyze: (materialId: string, body?: { force: true }) =>
        t<ApiRecord>('POST', `/materials/${seg(materialId)}/analyze`, { body: body ?? {} }),
      copy: (materialId: string, body: MaterialTarget) => t<ApiRecord>('POST', `/materials/${seg(materialId)}/copy`, { body }),
      move: (materialId: string, body: MaterialTarget) => t<ApiRecord>('POST', `/materials/${seg(materialId)}/move`, { body }),
    },

    intakeRecordings: {
      create: (body: NewRecording) =>
        t<ApiRecord & { segmentSeconds?: number; maxSegments?: number }>('POST', '/intake-recordings', { body }),
      list: (query?: PageQuery & { status?: string }) =>
        t<Page>('GET', '/intake-recordings', { query: withDefaults({ status: undefined, current: 1, pageSize: 20 }, query) }),
      get: (recordingId: string) => t<ApiRecord>('GET', recording(recordingId)),
      discard: (recordingId: string) => t<void>('DELETE', recording(recordingId)),
      addSegment: (recordingId: string, body: SegmentBody) => t<ApiRecord>('POST', `${recording(recordingId)}/segments`, { body }),
      finish: (recordingId: string, body: { segmentCount: number }) =>
        t<ApiRecord>('POST', `${recording(recordingId)}/finish`, { body }),
      retry: (recordingId: string) => t<ApiRecord>('POST', `${recording(recordingId)}/retry`),
      retrySegment: (recordingId: string, index: number) =>
        t<ApiRecord>('POST', `${recording(recordingId)}/segments/${seg(index)}/retry`),
      audioUrl: (recordingId: string, index: number) =>
        t<{ url: string; expiresAt: string }>('GET', `${recording(recordingId)}/segments/${seg(index)}/audio-url`),
      reextract: (recordingId: string, body: ApiRecord & Versioned) =>
        t<ApiRecord>('POST', `${recording(recordingId)}/reextract`, { body }),
      confirm: (recordingId: string, body: ApiRecord & Versioned) =>
        t<ApiRecord>('POST', `${recording(recordingId)}/confirm`, { body }),
    },

    search: (query: SearchQuery) => t<{ groups: unknown[] }>('GET', '/search', { query: withDefaults({ q: query.q, limit: 5 }, query) }),
    listAllRecords: (query?: PageQuery) => t<Page>('GET', '/records', { query: paged(query, 1, 6) }),

    notifications: {
      list: (query?: PageQuery) => t<Page & { unread: number }>('GET', '/notifications', { query: paged(query, 1, 50) }),
      read: (notificationId: string) => t<void>('POST', `/notifications/${seg(notificationId)}/read`),
      readAll: async () => keyOf<number>(await t('POST', '/notifications/read-all'), 'marked'),
      preference: () => t<ApiRecord>('GET', '/notifications/preferences'),
      updatePreference: (body: ApiRecord) => t<ApiRecord>('PUT', '/notifications/preferences', { body }),
    },

    preferences: {
      get: () => t<ApiRecord & Versioned>('GET', '/preferences'),
      update: (body: ApiRecord & Versioned) => t<ApiRecord & Versioned>('PUT', '/preferences', { body }),
      candidates: (query?: PageQuery & { status?: string }) =>
        t<Page>('GET', '/preferences/candidates', { query: paged(query, 1, 50) }),
      accept: (candidateId: string) => t<void>('POST', `/preferences/candidates/${seg(candidateId)}/accept`),
      reject: (candidateId: string) => t<void>('POST', `/preferences/candidates/${seg(candidateId)}/reject`),
    },

    recycleBin: {
      list: (query?: { limit?: number; type?: string }) =>
        list('entries', 'GET', '/recycle-bin', { query: withDefaults({ limit: 100 }, query) }),
      restore: (type: string, id: string) => t<void>('POST', `/recycle-bin/${seg(type)}/${seg(id)}/restore`),
    },

    feedback: {
      create: (body: FeedbackBody) => t<void>('POST', '/feedback', { body }),
      listMine: (query?: PageQuery) => t<Page>('GET', '/feedback', { query: paged(query, 1, 50) }),
    },

    calculators: {
      list: () => list('entries', 'GET', '/calculators'),
      run: (calculatorId: string, body: { inputs: ApiRecord }) =>
        t<ApiRecord>('POST', `/calculators/${seg(calculatorId)}`, { body }),
    },

    extractCaseMeta: (body: { sourceText: string }) => t<ApiRecord>('POST', '/practice/case-meta', { body }),

    // Case causes and procedure tracks are the same for every tenant.
    caseCauses: async (caseType: string, query?: { keyword?: string }) =>
      listOf<ApiRecord>(await open('GET', `/case-causes/${seg(caseType)}`, { query }), 'entries'),
    caseCause: (caseType: string, code: string) => open<ApiRecord>('GET', `/case-causes/${seg(caseType)}/${seg(code)}`),
    caseCauseChildren: async (caseType: string, code: string) =>
      listOf<ApiRecord>(await open('GET', `/case-causes/${seg(caseType)}/${seg(code)}/children`), 'entries'),
    listTracks: async () => listOf<{ caseType: string; role: string }>(await open('GET', '/tracks'), 'entries'),
    tracks: async () => listOf<ApiRecord>(await open('GET', '/tracks'), 'entries'),
    track: (caseType: string, role: string) => open<ApiRecord>('GET', `/tracks/${seg(caseType)}/${seg(role)}`),
  };
}

export type MainService = ReturnType<typeof createMainService>;
