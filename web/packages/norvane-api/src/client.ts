import { ApiError, clientError, statusText } from './errors';

export type ServiceName = 'iam' | 'main' | 'ai' | 'knowledge';
export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

export type QueryValue = string | number | boolean | null | undefined;
export type Query = { [key: string]: QueryValue };

export interface TransportRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  body?: unknown;
  timeoutMs?: number;
}

export interface TransportResponse {
  status: number;
  // Parsed JSON, the raw text when the body is not JSON, or null for an empty body.
  data: unknown;
}

export type Transport = (request: TransportRequest) => Promise<TransportResponse>;

export interface ApiClientOptions {
  baseUrl: string;
  getToken: () => string | null | undefined;
  getTenantId: () => string | null | undefined;
  transport: Transport;
  onUnauthorized?: () => void;
  timeoutMs?: number;
}

export interface CallOptions {
  query?: Query;
  body?: unknown;
}

// Encodes one value placed into a path (ids, keys, numbers).
export function seg(value: string | number): string {
  return encodeURIComponent(String(value));
}

export function queryText(query?: Query): string {
  if (!query) return '';
  const pairs: string[] = [];
  for (const [key, value] of Object.entries(query)) {
    if (value === null || value === undefined) continue;
    pairs.push(`${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
  }
  return pairs.length === 0 ? '' : `?${pairs.join('&')}`;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null;
}

export class ApiClient {
  readonly baseUrl: string;
  private readonly options: ApiClientOptions;

  constructor(options: ApiClientOptions) {
    this.options = options;
    this.baseUrl = options.baseUrl.replace(/\/+$/, '');
  }

  url(service: ServiceName, path: string, query?: Query): string {
    return `${this.baseUrl}/api/${service}${path}${queryText(query)}`;
  }

  tenantPath(path: string): string {
    const tenantId = this.options.getTenantId();
    if (tenantId === null || tenantId === undefined || tenantId === '') throw clientError('NO_TENANT');
    return `/tenants/${seg(tenantId)}${path}`;
  }

  authHeaders(): Record<string, string> {
    const token = this.options.getToken();
    if (token === null || token === undefined || token === '') return {};
    return { Authorization: `Bearer ${token}` };
  }

  async call<T = unknown>(service: ServiceName, method: HttpMethod, path: string, options: CallOptions = {}): Promise<T> {
    const hasBody = options.body !== undefined;
    const headers: Record<string, string> = { Accept: 'application/json', ...this.authHeaders() };
    if (hasBody) headers['Content-Type'] = 'application/json';
    const request: TransportRequest = { method, url: this.url(service, path, options.query), headers };
    if (hasBody) request.body = options.body;
    if (this.options.timeoutMs !== undefined) request.timeoutMs = this.options.timeoutMs;
    const answer = await this.options.transport(request);
    return this.unwrap(answer, 'Authorization' in headers) as T;
  }

  async tenantCall<T = unknown>(service: ServiceName, method: HttpMethod, path: string, options: CallOptions = {}): Promise<T> {
    return this.call<T>(service, method, this.tenantPath(path), options);
  }

  unwrap(answer: TransportResponse, authenticated: boolean): unknown {
    const { status, data } = answer;
    if (status >= 200 && status <= 299) return data;
    if (status === 401 && authenticated && this.options.onUnauthorized) this.options.onUnauthorized();
    if (!isObject(data)) throw new ApiError({ message: statusText(status), status, code: `HTTP_${status}` });
    const message = typeof data.message === 'string' && data.message.trim() !== '' ? data.message : statusText(status);
    const code = typeof data.code === 'string' && data.code !== '' ? data.code : `HTTP_${status}`;
    throw new ApiError({
      message,
      status,
      code,
      type: typeof data.type === 'string' ? data.type : undefined,
      field: typeof data.field === 'string' ? data.field : undefined,
      details: data,
    });
  }
}

/** One service's calls on the client: `call` for open paths, `tenantCall` for paths under the current tenant. */
export function serviceCalls(client: ApiClient, service: ServiceName) {
  return {
    call: <T = unknown>(method: HttpMethod, path: string, options?: CallOptions) => client.call<T>(service, method, path, options),
    tenantCall: <T = unknown>(method: HttpMethod, path: string, options?: CallOptions) => client.tenantCall<T>(service, method, path, options),
  };
}
