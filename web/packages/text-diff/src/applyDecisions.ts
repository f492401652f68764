import type { Hunk } from './hunks';

/**
 * Rebuilds the lines from a diff: each change takes its new lines when its decision (one per change, in
 * order) is true or missing, else keeps its old ones.
 */
export function applyDecisions(hunks: readonly Hunk[], decisions: readonly boolean[]): string[] {
  const lines: string[] = [];
  let change = 0;
  for (const hunk of hunks) {
    const taken = hunk.kind === 'equal' ? hunk.lines : decisions[change++] === false ? hunk.removed : hunk.added;
    // One push per line: spreading a long hunk into push() would overflow the call stack.
    for (const line of taken) lines.push(line);
  }
  return lines;
}
