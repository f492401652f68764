import type { Tenant } from '@vemo/norvane-api';
import { personal, teamA, user } from '../builders';
import { installFakeCloud, ok, type FakeAnswer, type FakeRoute, type SeenRequest } from './fakeCloud';

export const IAM_PASSWORD = ' 密码 secret1 ';
export const IAM_TOKEN = 'tok-1';

export interface FakeIamOptions {
  tenants?: Tenant[];
  personalTenantId?: string;
  logout?: FakeAnswer;
  /** Further routes, or replacements of these. */
  routes?: Record<string, FakeRoute>;
}

/**
 * The identity service: one account that signs in with IAM_PASSWORD and gets IAM_TOKEN; its profile and
 * tenants answer that token only.
 */
export function installFakeIam(options: FakeIamOptions = {}) {
  const signedIn = (r: SeenRequest) => r.authorization === `Bearer ${IAM_TOKEN}`;
  return installFakeCloud({
    'POST /api/iam/sessions': (r) =>
      (r.body as { password: string }).password === IAM_PASSWORD
        ? ok({ token: IAM_TOKEN })
        : { status: 401, body: { message: '邮箱或密码错误', code: 'INVALID_CREDENTIALS' } },
    'GET /api/iam/users/me': (r) =>
      signedIn(r)
        ? ok(user({ email: 'Lawyer@Example.cn', personalTenantId: options.personalTenantId ?? 'p-1', profile: { name: '  张明 ' } }))
        : { status: 401 },
    'GET /api/iam/users/me/tenants': (r) => (signedIn(r) ? ok(options.tenants ?? [personal, teamA]) : { status: 401 }),
    'DELETE /api/iam/sessions/current': () => options.logout ?? ok(),
    'POST /api/iam/users': () => ok({}),
    ...options.routes,
  });
}
