// The one error value of every failed cloud call.

export type ErrorDetails = Record<string, unknown> | unknown[];

export interface ApiErrorInit {
  message: string;
  status: number;
  code: string;
  type?: string;
  field?: string;
  details?: ErrorDetails;
}

export class ApiError extends Error {
  readonly status: number;
  readonly code: string;
  declare readonly type?: string;
  declare readonly field?: string;
  declare readonly details?: ErrorDetails;

  constructor(init: ApiErrorInit) {
    super(init.message);
    this.name = 'ApiError';
    this.status = init.status;
    this.code = init.code;
    if (init.type !== undefined) this.type = init.type;
    if (init.field !== undefined) this.field = init.field;
    if (init.details !== undefined) this.details = init.details;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

export const STATUS_TEXTS: Readonly<Record<number, string>> = {
  400: '请求参数有误',
  401: '登录已过期，请重新登录',
  403: '没有权限执行此操作',
  404: '请求的资源不存在',
  409: '操作冲突，请刷新后重试',
  422: '请求内容无法处理',
  429: '请求过于频繁，请稍后再试',
};

export function statusText(status: number): string {
  const known = STATUS_TEXTS[status];
  if (known !== undefined) return known;
  if (status >= 500) return '服务暂时不可用，请稍后再试';
  return `请求失败（HTTP ${status}）`;
}

// Failures the client detects itself; they never carry an HTTP status.
export const CLIENT_ERRORS = {
  NO_TENANT: '尚未选择租户，请重新登录',
  TIMEOUT: '网络不可用，请求超时',
  NETWORK_ERROR: '网络不可用',
} as const;

export type ClientErrorCode = keyof typeof CLIENT_ERRORS;

export function clientError(code: ClientErrorCode, message: string = CLIENT_ERRORS[code]): ApiError {
  return new ApiError({ message, status: 0, code });
}
