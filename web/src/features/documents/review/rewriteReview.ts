import type { DocumentSection, DocumentViewRecord, SectionContent, SectionPatch } from '@vemo/norvane-api';
import { applyDecisions, changeCount, diffLines, type Hunk } from '@vemo/text-diff';
import { isLive, type ReviewOutcome, type RewriteReviewer } from '../documentController';

// The review of an AI rewrite of one section: the section's lines before the revise, compared with the new
// version once the run is over, and the lawyer's choices written back as one more version.

export type ReviewKind = 'prose' | 'list';

/** A reviewable content as lines: prose split at line breaks, a list's items. */
export interface ReviewLines {
  kind: ReviewKind;
  lines: string[];
}

export interface ReviewSnapshot {
  key: string;
  title: string;
  /** The version number before the rewrite. */
  baseVersionNo: number;
  before: ReviewLines;
}

export interface RewriteReview {
  key: string;
  /** The new section's title. */
  title: string;
  /** The new content's kind. */
  kind: ReviewKind;
  /** What was there before, kept so that a change taken back is saved as it was, in its old kind. */
  before: ReviewLines;
  hunks: Hunk[];
  changes: number;
}

/** The lines of a section that can be reviewed line by line, or null (tables, form fields, narrative overrides). */
export function reviewLines(section: DocumentSection): ReviewLines | null {
  if (section.narrativeOverride) return null;
  const content = section.content as Partial<Record<string, unknown>> & { kind?: unknown };
  if (content.kind === 'prose' && typeof content.text === 'string') return { kind: 'prose', lines: content.text.split('\n') };
  if (content.kind === 'list' && Array.isArray(content.items) && content.items.every((item) => typeof item === 'string')) {
    return { kind: 'list', lines: [...(content.items as string[])] };
  }
  return null;
}

/** The diff of two contents; a change of kind is one change of everything. */
export function compareLines(before: ReviewLines, after: ReviewLines): Hunk[] {
  if (before.kind === after.kind) return diffLines(before.lines, after.lines);
  if (before.lines.length === 0 && after.lines.length === 0) return [];
  return [{ kind: 'change', removed: [...before.lines], added: [...after.lines] }];
}

export function takeSnapshot(view: DocumentViewRecord, sectionKey: string): ReviewSnapshot | null {
  const section = view.version.sections.find((candidate) => candidate.key === sectionKey);
  const before = section ? reviewLines(section) : null;
  if (!section || !before) return null;
  return { key: section.key, title: section.title, baseVersionNo: view.version.versionNo, before };
}

export function evaluateSnapshot(snapshot: ReviewSnapshot, view: DocumentViewRecord): ReviewOutcome<RewriteReview> {
  if (isLive(view.drafting?.status)) return { outcome: 'wait' };
  if (view.version.versionNo === snapshot.baseVersionNo) return { outcome: 'drop' };
  const section = view.version.sections.find((candidate) => candidate.key === snapshot.key);
  const after = section ? reviewLines(section) : null;
  if (!section || !after) return { outcome: 'drop' };
  const hunks = compareLines(snapshot.before, after);
  const changes = changeCount(hunks);
  if (changes === 0) return { outcome: 'notice', text: `AI 没有改动「${section.title}」` };
  return { outcome: 'open', review: { key: section.key, title: section.title, kind: after.kind, before: snapshot.before, hunks, changes } };
}

const asContent = (kind: ReviewKind, lines: string[]): SectionContent =>
  kind === 'prose' ? { kind, text: lines.join('\n') } : { kind, items: lines };

/** How many of the changes are taken: a missing decision counts as taken. */
export function acceptedCount(changes: number, decisions: readonly boolean[]): number {
  let accepted = 0;
  for (let k = 0; k < changes; k++) if (decisions[k] !== false) accepted += 1;
  return accepted;
}

/** The write that keeps the chosen changes, or null when every change was taken (the AI's version stays). */
export function decideReview(review: RewriteReview, decisions: readonly boolean[]): { section: SectionPatch; changeSummary: string } | null {
  const accepted = acceptedCount(review.changes, decisions);
  if (accepted === review.changes) return null;
  let content: SectionContent;
  if (review.kind !== review.before.kind) {
    // A kind change is one change, here taken back: the old content goes back as it was, in its old kind.
    content = asContent(review.before.kind, review.before.lines);
  } else {
    const lines = applyDecisions(review.hunks, decisions);
    content = asContent(review.kind, review.kind === 'list' ? lines.filter((line) => line.trim() !== '') : lines);
  }
  return {
    section: { key: review.key, content },
    changeSummary: `审阅 AI 改写「${review.title}」：采用 ${accepted} 处，撤回 ${review.changes - accepted} 处`,
  };
}

/** The reviewer the document controller calls around a revise. */
export const rewriteReviewer: RewriteReviewer<ReviewSnapshot, RewriteReview> = {
  snapshot: takeSnapshot,
  evaluate: evaluateSnapshot,
  decide: decideReview,
};
