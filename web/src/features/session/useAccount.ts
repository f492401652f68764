import { useEffect, useSyncExternalStore } from 'react';
import type { Tenant, User } from '@vemo/norvane-api';
import {
  cachedProfile,
  cachedTenantList,
  cachedTenantName,
  loadProfile,
  loadTenantList,
  loadTenantName,
  subscribeAccountCaches,
} from './accountCaches';
import { sessionStore, type SessionState } from './sessionStore';

function subscribeAll(listener: () => void): () => void {
  const stopSession = sessionStore.subscribe(listener);
  const stopCaches = subscribeAccountCaches(listener);
  return () => {
    stopSession();
    stopCaches();
  };
}

export function useSession(): SessionState {
  return useSyncExternalStore(sessionStore.subscribe, sessionStore.current);
}

// `key` names what the cache is valid for; a new key starts a new read.
function useCached<T>(read: () => T, load: () => Promise<unknown>, key: string): T {
  const value = useSyncExternalStore(subscribeAll, read);
  useEffect(() => {
    void load();
  }, [load, key]);
  return value;
}

/** The signed-in user's profile, read once per token. */
export function useProfile(): User | null {
  const { token } = useSession();
  return useCached(cachedProfile, loadProfile, `${token}`);
}

export function useTenantName(): string | null {
  const { token, tenantId } = useSession();
  return useCached(cachedTenantName, loadTenantName, `${token}:${tenantId}`);
}

export function useTenantList(): Tenant[] | null {
  const { token } = useSession();
  return useCached(cachedTenantList, loadTenantList, `${token}`);
}
