import { ApiError, type EmailCodePurpose, type Tenant, type TenantRole, type User } from '@vemo/norvane-api';
import { cloudApi } from '../../cloud/cloudApi';
import { readStorage, writeStorage } from '../../shared/storage';
import { LAST_TENANT_KEY, sessionStore } from './sessionStore';

export const NO_TENANT_MESSAGE = '当前账号还没有加入任何租户';

/**
 * The tenant a sign-in lands in: the remembered one while the user still belongs to it, else the first
 * team, else the personal tenant (even when the list does not show it), else whatever comes first.
 */
export function chooseTenant(
  user: { personalTenantId?: string | null },
  tenants: readonly Pick<Tenant, 'id' | 'type'>[],
  remembered: string | null,
): string | null {
  if (remembered && tenants.some((t) => t.id === remembered)) return remembered;
  const team = tenants.find((t) => t.type === 'team');
  if (team) return team.id;
  if (user.personalTenantId) return user.personalTenantId;
  return tenants[0]?.id ?? null;
}

export async function signIn(email: string, password: string): Promise<void> {
  try {
    const { token } = await cloudApi.iam.login(email.trim(), password);
    // Held in memory only, so that the next two calls are authenticated before anything is stored.
    sessionStore.setTransientToken(token);
    const user = await cloudApi.iam.me();
    const tenants = await cloudApi.iam.myTenants();
    const tenantId = chooseTenant(user, Array.isArray(tenants) ? tenants : [], readStorage(LAST_TENANT_KEY));
    if (!tenantId) throw new ApiError({ status: 0, code: 'NO_TENANT', message: NO_TENANT_MESSAGE });
    writeStorage(LAST_TENANT_KEY, tenantId);
    sessionStore.commit({ token, tenantId, email: user.email });
  } finally {
    sessionStore.clearTransientToken();
  }
}

/** Ends the session here whatever the cloud answers: a failed logout must never keep anyone signed in. */
export async function signOut(): Promise<void> {
  try {
    await cloudApi.iam.logout();
  } catch {
    // ignored on purpose
  } finally {
    sessionStore.signOutLocally();
  }
}

export async function requestEmailCode(email: string, purpose: EmailCodePurpose): Promise<string> {
  const { verificationId } = await cloudApi.iam.requestEmailCode(email.trim(), purpose);
  return verificationId;
}

export interface CodeAndPassword {
  verificationId: string;
  code: string;
  password: string;
}

export async function register(input: CodeAndPassword & { email: string }): Promise<void> {
  const email = input.email.trim();
  await cloudApi.iam.register({ email, verificationId: input.verificationId, code: input.code.trim(), password: input.password });
  await signIn(email, input.password);
}

export async function setPassword(input: CodeAndPassword): Promise<void> {
  await cloudApi.iam.setPassword({ verificationId: input.verificationId, code: input.code.trim(), password: input.password });
}

export async function resetPassword(input: CodeAndPassword & { email: string }): Promise<void> {
  await cloudApi.iam.resetPassword({
    email: input.email.trim(),
    verificationId: input.verificationId,
    code: input.code.trim(),
    password: input.password,
  });
}

export async function acceptInvitation(code: string): Promise<{ role: TenantRole }> {
  return cloudApi.iam.acceptInvitation(code.trim());
}

/** Moves to another tenant and starts every view afresh in it. */
export function switchTenant(tenantId: string): void {
  const current = sessionStore.current();
  if (!current.token || tenantId === current.tenantId) return;
  writeStorage(LAST_TENANT_KEY, tenantId);
  sessionStore.commit({ ...current, tenantId });
  window.location.reload();
}

export function displayName(profile: Pick<User, 'profile'>['profile'] | null | undefined, email: string | null | undefined): string | null {
  const name = profile?.name?.trim();
  if (name) return name;
  const local = email ? email.split('@')[0].trim() : '';
  return local || null;
}
