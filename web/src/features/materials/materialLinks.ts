import type { KeyValueStorage } from '../../platform/storage';

/** relativePath of a folder file → the id of the cloud file it was uploaded as. */
export type MaterialLinks = Readonly<Record<string, string>>;

export const linksKey = (matterId: string) => `vemo.material-links.${matterId}`;

/** The stored links of a case; anything unreadable reads as none. */
export function readLinks(storage: KeyValueStorage, matterId: string): MaterialLinks {
  const raw = storage.read(linksKey(matterId));
  if (raw === null) return {};
  try {
    const value: unknown = JSON.parse(raw);
    if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
    return Object.fromEntries(Object.entries(value).filter((entry): entry is [string, string] => typeof entry[1] === 'string'));
  } catch {
    return {};
  }
}

/** Adds one link to what is stored (read afresh, so another page's links stay) and answers the new map. */
export function writeLink(storage: KeyValueStorage, matterId: string, relativePath: string, fileId: string): MaterialLinks {
  const links = { ...readLinks(storage, matterId), [relativePath]: fileId };
  storage.write(linksKey(matterId), JSON.stringify(links));
  return links;
}

/** Drops every path linked to the file and answers the new map. */
export function removeLinksTo(storage: KeyValueStorage, matterId: string, fileId: string): MaterialLinks {
  const links = Object.fromEntries(Object.entries(readLinks(storage, matterId)).filter(([, id]) => id !== fileId));
  storage.write(linksKey(matterId), JSON.stringify(links));
  return links;
}
