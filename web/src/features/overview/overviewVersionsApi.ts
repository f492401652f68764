import type { CloudApi } from '@vemo/norvane-api';
import { versionOf, type OverviewVersion } from './overviewModel';

export type OverviewVersionCalls = Pick<CloudApi['main']['overview'], 'versions'>;

/** The overview's saved versions, newest first. */
export async function loadOverviewVersions(calls: OverviewVersionCalls, matterId: string): Promise<OverviewVersion[]> {
  const list = await calls.versions(matterId);
  return list.map(versionOf).sort((a, b) => b.versionNo - a.versionNo);
}
