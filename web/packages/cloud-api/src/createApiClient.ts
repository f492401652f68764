import { ApiClient, type ApiClientOptions } from './client';
import { createIamService } from './iam';

// One client shared by one service object per cloud service.
export function createApiClient(options: ApiClientOptions) {
  const client = new ApiClient(options);
  return {
    iam: createIamService(client),
  };
}

export type CloudApi = ReturnType<typeof createApiClient>;
