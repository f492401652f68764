import type { CaseFile } from '../../platform/bridgeRecords';
import type { BadgeVariant } from '../../shared/controls/StatusBadge';
import { NO_SIZE, sizeText } from '../../shared/sizeText';
import { guessCategory } from './categories';
import { agoText, archivedText } from './fileTexts';
import type { MaterialLinks } from './materialLinks';
import type { MaterialRow } from './materialRows';

export type Place = 'local' | 'both' | 'cloud';

/** One row of the materials tab: a folder file, a cloud material, or both. */
export interface MergedRow {
  key: string;
  name: string;
  place: Place;
  category: string;
  size: string;
  time: string;
  local: CaseFile | null;
  cloud: MaterialRow | null;
}

export const PLACES: Readonly<Record<Place, { label: string; tone: BadgeVariant }>> = {
  local: { label: '本机', tone: 'ghost' },
  cloud: { label: '云端', tone: 'accent' },
  both: { label: '本机 + 云端', tone: 'good' },
};

/**
 * Folder files in their listing's order, then the materials no folder file is linked to in the service's order,
 * each group with its pinned materials first. `now` in Unix seconds.
 */
export function mergeRows(files: readonly CaseFile[], materials: readonly MaterialRow[], links: MaterialLinks, now: number): MergedRow[] {
  const byFileId = new Map<string, MaterialRow>();
  for (const material of materials) if (!byFileId.has(material.fileId)) byFileId.set(material.fileId, material);
  const used = new Set<string>();

  const folderRows = files.map((file): MergedRow => {
    const linked = Object.hasOwn(links, file.relativePath) ? byFileId.get(links[file.relativePath]) : undefined;
    if (linked) used.add(linked.id);
    return {
      key: `local:${file.relativePath}`,
      name: file.name,
      place: linked ? 'both' : 'local',
      category: linked?.category || guessCategory(file.name),
      size: sizeText(Number(file.sizeBytes)),
      time: agoText(file.modifiedAt, now),
      local: file,
      cloud: linked ?? null,
    };
  });
  // Array.prototype.sort is stable: unpinned rows keep the listing's order among themselves.
  folderRows.sort((a, b) => Number(b.cloud?.pinned === true) - Number(a.cloud?.pinned === true));

  const cloudRows = materials
    .filter((material) => !used.has(material.id))
    .map(
      (material): MergedRow => ({
        key: `cloud:${material.id}`,
        name: material.title,
        place: 'cloud',
        category: material.category || guessCategory(material.filename),
        size: NO_SIZE,
        time: archivedText(material.updatedAt),
        local: null,
        cloud: material,
      }),
    );
  cloudRows.sort((a, b) => Number(b.cloud?.pinned === true) - Number(a.cloud?.pinned === true));
  return [...folderRows, ...cloudRows];
}

/** Folder files not yet in the case: without a link, or linked to a file no loaded material holds. */
export function pendingLocalFiles(files: readonly CaseFile[], materials: readonly MaterialRow[], links: MaterialLinks): CaseFile[] {
  const fileIds = new Set(materials.map((material) => material.fileId));
  return files.filter((file) => !Object.hasOwn(links, file.relativePath) || !fileIds.has(links[file.relativePath]));
}
