import { createContext, useContext, type ReactNode } from 'react';
import type { CloudApi } from '@vemo/norvane-api';
import { createCloudApi } from '../../cloud/cloudApi';
import type { KeyValueStorage } from '../../platform/storage';
import { createKeyedCache, type KeyedCache } from '../../shared/keyedCache';
import { createAccount, type Account } from './account';
import { createAccountCaches, type AccountCaches } from './accountCaches';
import { createSessionStore, type SessionStore } from './sessionStore';

/**
 * The session's store, the cloud client bound to it (its token and tenant go into every call, a 401 ends it),
 * the account operations and caches. Made once by the app; each test makes fresh ones.
 */
export interface SessionServices {
  session: SessionStore;
  api: CloudApi;
  account: Account;
  caches: AccountCaches;
}

export interface SessionDeps {
  storage?: KeyValueStorage;
  /** The account-scoped cache of the app, emptied on sign-out. */
  cache?: KeyedCache;
  reload?: () => void;
}

export function createSessionServices({ storage, cache = createKeyedCache(), reload }: SessionDeps = {}): SessionServices {
  const session = createSessionStore({ storage });
  const api = createCloudApi(session);
  return {
    session,
    api,
    account: createAccount({ session, api, storage, reload }),
    caches: createAccountCaches({ session, api, cache }),
  };
}

const SessionContext = createContext<SessionServices | null>(null);

export function SessionServicesProvider({ services, children }: { services: SessionServices; children: ReactNode }) {
  return <SessionContext.Provider value={services}>{children}</SessionContext.Provider>;
}

export function useSessionServices(): SessionServices {
  const services = useContext(SessionContext);
  if (!services) throw new Error('useSessionServices outside SessionServicesProvider');
  return services;
}
