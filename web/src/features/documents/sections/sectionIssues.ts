import type { ValidationIssue } from './sectionModel';
import { firstPlaceholderName } from './valueText';

// A section's validation issues as shown under it: the facts still to be supplied merged into one line, then
// the other issues, of which only the first few show until the user opens the rest.

export const SHOWN_ISSUES = 3;

export interface IssueLine {
  text: string;
  tag: '错误' | '提示';
}

export interface SectionIssueLines {
  /** "待补 {n} 项：…" when any placeholder issue is there. */
  placeholders: IssueLine | null;
  others: IssueLine[];
}

export function issueLines(issues: readonly ValidationIssue[]): SectionIssueLines {
  const names: string[] = [];
  const others: IssueLine[] = [];
  for (const issue of issues) {
    if (issue.code === 'PLACEHOLDER_PRESENT') {
      const name = firstPlaceholderName(issue.message) ?? issue.message;
      if (!names.includes(name)) names.push(name);
    } else {
      others.push({ text: issue.message, tag: issue.severity === 'error' ? '错误' : '提示' });
    }
  }
  return {
    placeholders: names.length > 0 ? { text: `待补 ${names.length} 项：${names.join('、')}`, tag: '提示' } : null,
    others,
  };
}
