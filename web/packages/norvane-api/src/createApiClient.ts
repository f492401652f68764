import { createAiService } from './ai';
import { ApiClient, type ApiClientOptions } from './client';
import { createIamService } from './iam';
import { createKnowledgeService } from './knowledge';
import { createMainService } from './main';

// One client shared by one service object per cloud service.
export function createApiClient(options: ApiClientOptions) {
  const client = new ApiClient(options);
  return {
    ai: createAiService(client),
    iam: createIamService(client),
    knowledge: createKnowledgeService(client),
    main: createMainService(client),
  };
}

export type CloudApi = ReturnType<typeof createApiClient>;
