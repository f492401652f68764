// Deployment values of deploy/deploy.env, injected by Vite at build time.
declare const __VEMO_DEPLOY__: Record<string, string>;

function value(key: string): string {
  const v = __VEMO_DEPLOY__[key];
  if (v === undefined) throw new Error(`deploy/deploy.env: ${key} is missing`);
  return v;
}

export const VEMO_APP_ID = value('VEMO_APP_ID');
export const VEMO_VERSION = value('VEMO_VERSION');
export const VEMO_API_ORIGIN = value('VEMO_API_ORIGIN');
export const VEMO_OBJECT_STORE_ORIGIN = value('VEMO_OBJECT_STORE_ORIGIN');
export const VEMO_WEB_ORIGIN = value('VEMO_WEB_ORIGIN');

declare global {
  interface Window {
    /** Set only by the desktop program's test build, to aim the page at a test server. */
    __VEMO_E2E_API_ORIGIN__?: string;
  }
}

/**
 * The cloud's address inside the shell. The window tests' bundle (Vite mode `e2e`) follows the address
 * the test build of the program gives the page; every other bundle drops that branch at build time.
 */
export function apiOrigin(): string {
  if (import.meta.env.MODE === 'e2e') {
    const given = typeof window === 'undefined' ? undefined : window.__VEMO_E2E_API_ORIGIN__;
    if (typeof given === 'string' && given !== '') return given;
  }
  return VEMO_API_ORIGIN;
}
