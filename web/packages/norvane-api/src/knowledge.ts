import type { ApiClient } from './client';
import { seg, serviceCalls } from './client';
import { withDefaults, type ApiRecord } from './common';

export interface StatuteSearchBody {
  query: string;
  limit?: number;
  mode?: string;
}

export function createKnowledgeService(client: ApiClient) {
  const { tenantCall: t } = serviceCalls(client, 'knowledge');
  return {
    search: (body: StatuteSearchBody) =>
      t<unknown>('POST', '/knowledge/search', { body: withDefaults({ query: body.query, limit: 20, mode: 'hybrid' }, body) }),
    neighbors: (releaseId: string, chunkId: string) =>
      t<unknown>('GET', `/knowledge/releases/${seg(releaseId)}/chunks/${seg(chunkId)}/neighbors`),
    activeRelease: () => t<ApiRecord>('GET', '/knowledge/active-release'),
  };
}

export type KnowledgeService = ReturnType<typeof createKnowledgeService>;
