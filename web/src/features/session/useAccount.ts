import { useEffect } from 'react';
import type { Tenant, User } from '@vemo/norvane-api';
import { useStore } from '../../shared/store';
import type { SessionState } from './sessionStore';
import { useSessionServices } from './sessionServices';

export function useSession(): SessionState {
  return useStore(useSessionServices().session.state, (state) => state);
}

// A cached value for the current session; the first use for a new token or tenant starts its read.
function useCached<T>(cached: () => T | null, load: () => Promise<unknown>): T | null {
  const { caches } = useSessionServices();
  const { token, tenantId } = useSession();
  // Renders again whenever the held values change; the session is watched just above.
  useStore(caches.values, (values) => values);
  useEffect(() => {
    void load();
  }, [load, token, tenantId]);
  return cached();
}

/** The signed-in user's profile, read once per token. */
export function useProfile(): User | null {
  const { caches } = useSessionServices();
  return useCached(caches.cachedProfile, caches.loadProfile);
}

export function useTenantName(): string | null {
  const { caches } = useSessionServices();
  return useCached(caches.cachedTenantName, caches.loadTenantName);
}

export function useTenantList(): Tenant[] | null {
  const { caches } = useSessionServices();
  return useCached(caches.cachedTenantList, caches.loadTenantList);
}
