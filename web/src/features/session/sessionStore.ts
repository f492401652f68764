import { localStorageKeys, type KeyValueStorage } from '../../platform/storage';
import { createStore, type Store } from '../../shared/store';

export interface SessionState {
  token: string | null;
  tenantId: string | null;
  email: string | null;
}

export const SESSION_KEYS = {
  token: 'vemo.auth.token',
  tenantId: 'vemo.auth.tenantId',
  email: 'vemo.auth.email',
} as const;

/** The tenant chosen last; it outlives sign-out and steers the next sign-in. */
export const LAST_TENANT_KEY = 'vemo.auth.lastTenantId';

export const SIGNED_OUT: SessionState = { token: null, tenantId: null, email: null };

export interface SessionStore {
  readonly state: Store<SessionState>;
  current(): SessionState;
  /**
   * The bearer token for requests: the stored one, or while signing in the transient one. The transient
   * token wins while it exists, so that a token left behind without a tenant never answers for a new sign-in.
   */
  getToken(): string | null;
  getTenantId(): string | null;
  commit(next: SessionState): void;
  setTransientToken(token: string): void;
  clearTransientToken(): void;
  /** Forgets the session on this computer; the cloud is not asked. */
  signOutLocally(): void;
  subscribe(listener: (state: SessionState) => void): () => void;
}

/** Reads the stored session once, when made; should storage fail, the session in memory still works. */
export function createSessionStore({ storage = localStorageKeys }: { storage?: KeyValueStorage } = {}): SessionStore {
  const state = createStore<SessionState>({
    token: storage.read(SESSION_KEYS.token),
    tenantId: storage.read(SESSION_KEYS.tenantId),
    email: storage.read(SESSION_KEYS.email),
  });
  let transientToken: string | null = null;

  const commit = (next: SessionState) => {
    storage.write(SESSION_KEYS.token, next.token);
    storage.write(SESSION_KEYS.tenantId, next.tenantId);
    storage.write(SESSION_KEYS.email, next.email);
    state.set({ token: next.token, tenantId: next.tenantId, email: next.email });
  };

  return {
    state,
    current: () => state.get(),
    getToken: () => transientToken ?? state.get().token,
    getTenantId: () => state.get().tenantId,
    commit,
    setTransientToken(token) {
      transientToken = token;
    },
    clearTransientToken() {
      transientToken = null;
    },
    signOutLocally() {
      transientToken = null;
      const { token, tenantId, email } = state.get();
      if (token !== null || tenantId !== null || email !== null) commit(SIGNED_OUT);
    },
    subscribe: (listener) => state.subscribe(listener),
  };
}
