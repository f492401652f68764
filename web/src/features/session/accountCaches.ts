import type { CloudApi, Profile, Tenant, User } from '@vemo/norvane-api';
import { cacheKey, type KeyedCache } from '../../shared/keyedCache';
import type { SessionStore } from './sessionStore';

// The signed-in user's profile, the current tenant's name and the user's tenants, each held for the token
// (or token and tenant) it was read with.

export const PERSONAL_SPACE = '个人空间';

export interface AccountCachesDeps {
  session: SessionStore;
  api: CloudApi;
  cache: KeyedCache;
}

export function createAccountCaches({ session, api, cache }: AccountCachesDeps) {
  const profileKey = () => cacheKey(session.current().token, null, 'profile');
  const tenantNameKey = () => {
    const { token, tenantId } = session.current();
    return tenantId ? cacheKey(token, tenantId, 'tenantName') : null;
  };
  const tenantListKey = () => cacheKey(session.current().token, null, 'tenants');

  const readTenants = async (): Promise<Tenant[]> => {
    const tenants = await api.iam.myTenants();
    return Array.isArray(tenants) ? tenants : [];
  };

  // Leaving the session empties every cache, so that the next account never sees the last one's data.
  session.subscribe((state) => {
    if (state.token === null) cache.clear();
  });

  return {
    /** The held values; subscribe to hear of every change. */
    values: cache.values,
    cachedProfile: (): User | null => cache.peek<User>(profileKey()),
    loadProfile: (): Promise<User | null> => cache.read(profileKey(), () => api.iam.me()),

    async saveProfile(changes: Profile): Promise<User> {
      const key = profileKey();
      const user = await api.iam.setProfile(changes);
      if (key) cache.put(key, user);
      return user;
    },

    cachedTenantName: (): string | null => cache.peek<string>(tenantNameKey()),
    loadTenantName(): Promise<string | null> {
      const tenantId = session.current().tenantId;
      return cache.read(tenantNameKey(), async () => {
        const tenant = (await readTenants()).find((t) => t.id === tenantId);
        return tenant?.name?.trim() || PERSONAL_SPACE;
      });
    },

    cachedTenantList: (): Tenant[] | null => cache.peek<Tenant[]>(tenantListKey()),
    loadTenantList: (): Promise<Tenant[] | null> => cache.read(tenantListKey(), readTenants),
  };
}

export type AccountCaches = ReturnType<typeof createAccountCaches>;
