import { openUrl } from '../platform/opener';

/** True only for an absolute http or https address; service-supplied links of any other scheme are never opened. */
export function isWebUrl(url: string | null | undefined): url is string {
  if (!url) return false;
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/** Opens an http or https address in a new window; anything else is left alone. */
export function openWebUrl(url: string | null | undefined): void {
  if (isWebUrl(url)) void openUrl(url).catch(() => {});
}
