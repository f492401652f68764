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
