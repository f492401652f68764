/** A run of lines both texts share. */
export interface EqualHunk {
  kind: 'equal';
  lines: string[];
}

/** Lines of the old text replaced by lines of the new one (either side may be empty, never both). */
export interface ChangeHunk {
  kind: 'change';
  removed: string[];
  added: string[];
}

/** A diff: equal and change hunks alternate, never two of one kind in a row. */
export type Hunk = EqualHunk | ChangeHunk;

/** The number of changes of a diff. */
export function changeCount(hunks: readonly Hunk[]): number {
  let count = 0;
  for (const hunk of hunks) if (hunk.kind === 'change') count += 1;
  return count;
}
