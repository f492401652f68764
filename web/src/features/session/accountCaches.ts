import type { Profile, Tenant, User } from '@vemo/norvane-api';
import { cloudApi } from '../../cloud/cloudApi';
import { sessionStore } from './sessionStore';

// Small caches of the signed-in user's profile, the current tenant's name and the user's tenants, each valid
// for the token (or token and tenant) it was read with. They share one subscriber list.

export const PERSONAL_SPACE = '个人空间';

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

function tokenKey(): string | null {
  return sessionStore.current().token;
}

/**
 * One value read from the cloud and held for the key it was read with; a read already running for the same
 * key is shared, and a failed read gives null and holds nothing.
 */
function keyedRead<T>(keyOf: () => string | null, read: () => Promise<T>) {
  let held: { key: string; value: T } | null = null;
  let running: { key: string; promise: Promise<T | null> } | null = null;
  const hold = (key: string, value: T) => {
    held = { key, value };
    notify();
  };
  return {
    hold,
    isHolding: () => held !== null,
    drop: () => {
      held = null;
    },
    cached: (): T | null => {
      const key = keyOf();
      return key && held?.key === key ? held.value : null;
    },
    load: (): Promise<T | null> => {
      const key = keyOf();
      if (!key) return Promise.resolve(null);
      if (held?.key === key) return Promise.resolve(held.value);
      if (running?.key === key) return running.promise;
      const current = {
        key,
        promise: read().then(
          (value) => {
            hold(key, value);
            return value;
          },
          () => null,
        ),
      };
      running = current;
      void current.promise.finally(() => {
        if (running === current) running = null;
      });
      return current.promise;
    },
  };
}

const profile = keyedRead(tokenKey, () => cloudApi.iam.me());

const tenantName = keyedRead(tenantKey, async () => {
  const tenantId = sessionStore.current().tenantId;
  const tenants = await cloudApi.iam.myTenants();
  const tenant = Array.isArray(tenants) ? tenants.find((t) => t.id === tenantId) : undefined;
  return tenant?.name?.trim() || PERSONAL_SPACE;
});

let tenantList: { token: string; tenants: Tenant[] } | null = null;

export function cachedProfile(): User | null {
  return profile.cached();
}

export function loadProfile(): Promise<User | null> {
  return profile.load();
}

export async function saveProfile(changes: Profile): Promise<User> {
  const token = sessionStore.current().token;
  const user = await cloudApi.iam.setProfile(changes);
  if (token) profile.hold(token, user);
  return user;
}

export function cachedTenantName(): string | null {
  return tenantName.cached();
}

export function loadTenantName(): Promise<string | null> {
  return tenantName.load();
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
  if (state.token === null && (profile.isHolding() || tenantName.isHolding() || tenantList !== null)) {
    profile.drop();
    tenantName.drop();
    tenantList = null;
    notify();
  }
});
