import { bindCloudSession } from '../../cloud/cloudApi';
import { readStorage, writeStorage } from '../../shared/storage';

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

type Listener = (state: SessionState) => void;

// Should storage fail, the session in memory still works for the life of the page.
let state: SessionState = {
  token: readStorage(SESSION_KEYS.token),
  tenantId: readStorage(SESSION_KEYS.tenantId),
  email: readStorage(SESSION_KEYS.email),
};
let transientToken: string | null = null;
const listeners = new Set<Listener>();

const SIGNED_OUT: SessionState = { token: null, tenantId: null, email: null };

export const sessionStore = {
  current(): SessionState {
    return state;
  },

  /**
   * The bearer token for requests: the stored one, or while signing in the transient one. The transient
   * token wins while it exists, so that a token left behind without a tenant never answers for a new sign-in.
   */
  getToken(): string | null {
    return transientToken ?? state.token;
  },

  getTenantId(): string | null {
    return state.tenantId;
  },

  commit(next: SessionState): void {
    writeStorage(SESSION_KEYS.token, next.token);
    writeStorage(SESSION_KEYS.tenantId, next.tenantId);
    writeStorage(SESSION_KEYS.email, next.email);
    state = { token: next.token, tenantId: next.tenantId, email: next.email };
    for (const listener of [...listeners]) listener(state);
  },

  setTransientToken(token: string): void {
    transientToken = token;
  },

  clearTransientToken(): void {
    transientToken = null;
  },

  /** Forgets the session on this computer; the cloud is not asked. */
  signOutLocally(): void {
    transientToken = null;
    if (state.token !== null || state.tenantId !== null || state.email !== null) sessionStore.commit(SIGNED_OUT);
  },

  subscribe(listener: Listener): () => void {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  },
};

bindCloudSession({
  getToken: sessionStore.getToken,
  getTenantId: sessionStore.getTenantId,
  onUnauthorized: sessionStore.signOutLocally,
});
