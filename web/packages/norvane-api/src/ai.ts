import type { ApiClient } from './client';
import { seg, serviceCalls } from './client';
import { withDefaults, type ApiRecord, type Page, type PageQuery } from './common';

export type ConversationStatus = 'active' | 'archived';

export interface NewConversation {
  title?: string;
  matterId?: string;
}

export type ConversationChanges = { title: string } | { status: ConversationStatus };

export interface Conversation extends ApiRecord {
  id: string;
  contextVersion?: number;
}

export interface SendMessageBody {
  text: string;
  expectedContextVersion: number;
  interruptRunId?: string;
  fileIds?: string[];
  idempotencyKey: string;
}

export interface RetryRunBody {
  idempotencyKey: string;
  expectedContextVersion: number;
}

export interface Run extends ApiRecord {
  id: string;
  status: string;
  errorCode?: string | null;
  createdAt?: string;
  finishedAt?: string | null;
}

export interface PracticeExtractBody {
  sourceText: string;
  eventCatalog: unknown;
  ruleVersion: unknown;
}

export function createAiService(client: ApiClient) {
  const { tenantCall: t } = serviceCalls(client, 'ai');

  // Run streams are opened by their readers; these only build the request.
  const eventsUrl = (path: string, afterSeq?: number | string) =>
    client.url('ai', client.tenantPath(`${path}/events`), { afterSeq });
  const eventsHeaders = (): Record<string, string> => ({ Accept: 'text/event-stream', ...client.authHeaders() });

  const conversation = (conversationId: string) => `/conversations/${seg(conversationId)}`;
  const conversationRun = (conversationId: string, runId: string) => `${conversation(conversationId)}/runs/${seg(runId)}`;
  const document = (documentId: string) => `/documents/${seg(documentId)}`;
  const documentRun = (documentId: string, runId: string) => `${document(documentId)}/runs/${seg(runId)}`;

  return {
    conversations: {
      list: (query?: PageQuery) => t<Page<Conversation>>('GET', '/conversations', { query }),
      create: (body?: NewConversation) => t<Conversation>('POST', '/conversations', { body: body ?? {} }),
      get: (conversationId: string) => t<Conversation>('GET', conversation(conversationId)),
      patch: (conversationId: string, body: ConversationChanges) =>
        t<Conversation>('PATCH', conversation(conversationId), { body }),
      delete: (conversationId: string) => t<void>('DELETE', conversation(conversationId)),
      batchDelete: (ids: string[]) => t<void>('POST', '/conversations/batch-delete', { body: { ids } }),
      messages: (conversationId: string, query?: PageQuery) =>
        t<Page>('GET', `${conversation(conversationId)}/messages`, { query: withDefaults({ pageSize: 100 }, query) }),
      message: (conversationId: string, messageId: string) =>
        t<ApiRecord>('GET', `${conversation(conversationId)}/messages/${seg(messageId)}`),
      send: (conversationId: string, body: SendMessageBody) =>
        t<{ id: string; userMessageId: string }>('POST', `${conversation(conversationId)}/messages`, { body }),
      getRun: (conversationId: string, runId: string) => t<Run>('GET', conversationRun(conversationId, runId)),
      stopRun: (conversationId: string, runId: string) => t<void>('POST', `${conversationRun(conversationId, runId)}/stop`),
      retryRun: (conversationId: string, runId: string, body: RetryRunBody) =>
        t<{ id: string }>('POST', `${conversationRun(conversationId, runId)}/retry`, { body }),
      sourceExcerpts: (conversationId: string, selections: unknown[]) =>
        t<unknown>('POST', `${conversation(conversationId)}/source-excerpts`, { body: { selections } }),
      eventsUrl: (conversationId: string, runId: string, afterSeq?: number | string) =>
        eventsUrl(conversationRun(conversationId, runId), afterSeq),
      eventsHeaders,
    },
    documents: {
      startRun: (documentId: string, body: ApiRecord) => t<ApiRecord>('POST', `${document(documentId)}/runs`, { body }),
      getRun: (documentId: string, runId: string) => t<Run>('GET', documentRun(documentId, runId)),
      retryRun: (documentId: string, runId: string, body: ApiRecord) =>
        t<ApiRecord>('POST', `${documentRun(documentId, runId)}/retry`, { body }),
      stopRun: (documentId: string, runId: string) => t<void>('POST', `${documentRun(documentId, runId)}/stop`),
      eventsUrl: (documentId: string, runId: string, afterSeq?: number | string) =>
        eventsUrl(documentRun(documentId, runId), afterSeq),
      eventsHeaders,
    },
    materialIndex: (materialId: string) => t<ApiRecord>('GET', `/materials/${seg(materialId)}/index`),
    practiceExtract: (body: PracticeExtractBody) =>
      t<{ candidates: unknown[]; reviewCandidates: unknown[] }>('POST', '/practice/extractions', { body }),
    practiceExplain: (body: ApiRecord) => t<ApiRecord>('POST', '/practice/explanations', { body }),
    speechCapabilities: () => t<{ enabled: boolean }>('GET', '/speech/capabilities'),
  };
}

export type AiService = ReturnType<typeof createAiService>;
