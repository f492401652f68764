/** The entries of a deadline change summary with one action ("create", "cancel", …); no summary counts 0. */
export function countDeadlineChanges(summary: unknown, action: string): number {
  if (typeof summary !== 'object' || summary === null) return 0;
  const entries = (summary as { entries?: unknown }).entries;
  if (!Array.isArray(entries)) return 0;
  return entries.filter((entry) => typeof entry === 'object' && entry !== null && (entry as { action?: unknown }).action === action).length;
}
