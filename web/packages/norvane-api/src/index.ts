export { ApiError, isApiError, STATUS_TEXTS, statusText, CLIENT_ERRORS, clientError } from './errors';
export type { ApiErrorInit, ClientErrorCode, ErrorDetails } from './errors';
export { ApiClient, queryText, seg } from './client';
export type {
  ApiClientOptions,
  CallOptions,
  HttpMethod,
  Query,
  QueryValue,
  ServiceName,
  Transport,
  TransportRequest,
  TransportResponse,
} from './client';
export { gatherPages, GATHER_MAX_PAGES, GATHER_PAGE_SIZE } from './common';
export type { ApiRecord, Page, PageQuery } from './common';
export type * from './iam';
export type * from './main';
export type * from './ai';
export type * from './knowledge';
export type * from './documents';
export { createApiClient } from './createApiClient';
export type { CloudApi } from './createApiClient';
