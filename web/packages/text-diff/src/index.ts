export { diffLines, MAX_CELLS } from './diffLines';
export { applyDecisions } from './applyDecisions';
export { changeCount } from './hunks';
export type { ChangeHunk, EqualHunk, Hunk } from './hunks';
