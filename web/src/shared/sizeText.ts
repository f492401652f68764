const KIB = 1024;
const MIB = KIB * 1024;
const GIB = MIB * 1024;

export const NO_SIZE = '—';

/** A size in bytes as lists show it: "—" when unknown, whole KB, MB with one decimal, GB with two. */
export function sizeText(bytes: number): string {
  if (!Number.isFinite(bytes) || bytes < 0) return NO_SIZE;
  if (bytes < KIB) return `${bytes} B`;
  if (bytes < MIB) return `${(bytes / KIB).toFixed(0)} KB`;
  if (bytes < GIB) return `${(bytes / MIB).toFixed(1)} MB`;
  return `${(bytes / GIB).toFixed(2)} GB`;
}
