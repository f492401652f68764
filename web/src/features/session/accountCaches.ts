import type { Profile, Tenant, User } from '@vemo/norvane-api';
import { cloudApi } from '../../cloud/cloudApi';
import { sessionStore } from './sessionStore';

// Small caches of the signed-in user's profile, the current tenant's name and the user's tenants, each valid
// for the token (or token and tenant) it was read with. They share one subscriber list.

export const PERSONAL_SPACE = '个人空间';

let profile: { token: string; user: User } | null = null;
let profileRead: { token: string; promise: Promise<User | null> } | null = null;
let tenantName: { key: string; name: string } | null = null;
let tenantNameRead: { key: string; promise: Promise<string | null> } | null = null;
let tenantList: { token: string; tenants: Tenant[] } | null = null;

type Listener = () => void;
const listeners = new Set<Listener>();

function notify(): void {
  for (const listener of [...listeners]) listener();
}

export function subscribeAccountCaches(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

function tenantKey(): string | null {
  const { token, tenantId } = sessionStore.current();
  return token && tenantId ? `${token}:${tenantId}` : null;
}

export function cachedProfile(): User | null {
  const token = sessionStore.current().token;
  return token && profile?.token === token ? profile.user : null;
}

export function loadProfile(): Promise<User | null> {
  const token = sessionStore.current().token;
  if (!token) return Promise.resolve(null);
  if (profile?.token === token) return Promise.resolve(profile.user);
  if (profileRead?.token === token) return profileRead.promise;
  const read = {
    token,
    promise: cloudApi.iam.me().then(
      (user) => {
        profile = { token, user };
        notify();
        return user;
      },
      () => null,
    ),
  };
  profileRead = read;
  void read.promise.finally(() => {
    if (profileRead === read) profileRead = null;
  });
  return read.promise;
}

export async function saveProfile(changes: Profile): Promise<User> {
  const token = sessionStore.current().token;
  const user = await cloudApi.iam.setProfile(changes);
  if (token) {
    profile = { token, user };
    notify();
  }
  return user;
}

export function cachedTenantName(): string | null {
  const key = tenantKey();
  return key && tenantName?.key === key ? tenantName.name : null;
}

export function loadTenantName(): Promise<string | null> {
  const key = tenantKey();
  if (!key) return Promise.resolve(null);
  if (tenantName?.key === key) return Promise.resolve(tenantName.name);
  if (tenantNameRead?.key === key) return tenantNameRead.promise;
  const tenantId = sessionStore.current().tenantId;
  const read = {
    key,
    promise: cloudApi.iam.myTenants().then(
      (tenants) => {
        const tenant = Array.isArray(tenants) ? tenants.find((t) => t.id === tenantId) : undefined;
        const name = tenant?.name?.trim() || PERSONAL_SPACE;
        tenantName = { key, name };
        notify();
        return name;
      },
      () => null,
    ),
  };
  tenantNameRead = read;
  void read.promise.finally(() => {
    if (tenantNameRead === read) tenantNameRead = null;
  });
  return read.promise;
}

export function cachedTenantList(): Tenant[] | null {
  const token = sessionStore.current().token;
  return token && tenantList?.token === token ? tenantList.tenants : null;
}

export async function loadTenantList(): Promise<Tenant[] | null> {
  const token = sessionStore.current().token;
  if (!token) return null;
  if (tenantList?.token === token) return tenantList.tenants;
  try {
    const tenants = await cloudApi.iam.myTenants();
    tenantList = { token, tenants: Array.isArray(tenants) ? tenants : [] };
    notify();
    return tenantList.tenants;
  } catch {
    return null;
  }
}

// Leaving the session empties every cache, so that the next account never sees the last one's data.
sessionStore.subscribe((state) => {
  if (state.token === null && (profile !== null || tenantName !== null)) {
    profile = null;
    tenantName = null;
    tenantList = null;
    notify();
  }
});
