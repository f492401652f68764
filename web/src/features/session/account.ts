import { ApiError, type CloudApi, type EmailCodePurpose, type Tenant, type TenantRole, type User } from '@vemo/norvane-api';
import { localStorageKeys, type KeyValueStorage } from '../../platform/storage';
import { LAST_TENANT_KEY, type SessionStore } from './sessionStore';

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

export interface CodeAndPassword {
  verificationId: string;
  code: string;
  password: string;
}

export interface AccountDeps {
  session: SessionStore;
  api: CloudApi;
  storage?: KeyValueStorage;
  /** Starts every view afresh; the page reloads. */
  reload?: () => void;
}

/** Sign-in, sign-out, registration, codes, passwords, invitations and the tenant switch of one session. */
export function createAccount({ session, api, storage = localStorageKeys, reload = () => window.location.reload() }: AccountDeps) {
  async function signIn(email: string, password: string): Promise<void> {
    try {
      const { token } = await api.iam.login(email.trim(), password);
      // Held in memory only, so that the next two calls are authenticated before anything is stored.
      session.setTransientToken(token);
      const user = await api.iam.me();
      const tenants = await api.iam.myTenants();
      const tenantId = chooseTenant(user, Array.isArray(tenants) ? tenants : [], storage.read(LAST_TENANT_KEY));
      if (!tenantId) throw new ApiError({ status: 0, code: 'NO_TENANT', message: NO_TENANT_MESSAGE });
      storage.write(LAST_TENANT_KEY, tenantId);
      session.commit({ token, tenantId, email: user.email });
    } finally {
      session.clearTransientToken();
    }
  }

  return {
    signIn,

    /** Ends the session here whatever the cloud answers: a failed logout must never keep anyone signed in. */
    async signOut(): Promise<void> {
      try {
        await api.iam.logout();
      } catch {
        // ignored on purpose
      } finally {
        session.signOutLocally();
      }
    },

    async requestEmailCode(email: string, purpose: EmailCodePurpose): Promise<string> {
      const { verificationId } = await api.iam.requestEmailCode(email.trim(), purpose);
      return verificationId;
    },

    async register(input: CodeAndPassword & { email: string }): Promise<void> {
      const email = input.email.trim();
      await api.iam.register({ email, verificationId: input.verificationId, code: input.code.trim(), password: input.password });
      await signIn(email, input.password);
    },

    async setPassword(input: CodeAndPassword): Promise<void> {
      await api.iam.setPassword({ verificationId: input.verificationId, code: input.code.trim(), password: input.password });
    },

    async resetPassword(input: CodeAndPassword & { email: string }): Promise<void> {
      await api.iam.resetPassword({
        email: input.email.trim(),
        verificationId: input.verificationId,
        code: input.code.trim(),
        password: input.password,
      });
    },

    acceptInvitation(code: string): Promise<{ role: TenantRole }> {
      return api.iam.acceptInvitation(code.trim());
    },

    /** Moves to another tenant and starts every view afresh in it. */
    switchTenant(tenantId: string): void {
      const current = session.current();
      if (!current.token || tenantId === current.tenantId) return;
      storage.write(LAST_TENANT_KEY, tenantId);
      session.commit({ ...current, tenantId });
      reload();
    },
  };
}

export type Account = ReturnType<typeof createAccount>;

export function displayName(profile: Pick<User, 'profile'>['profile'] | null | undefined, email: string | null | undefined): string | null {
  const name = profile?.name?.trim();
  if (name) return name;
  const local = email ? email.split('@')[0].trim() : '';
  return local || null;
}
