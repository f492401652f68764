import type { CaseItem } from './caseListSnapshot';

export const DELETE_FAILED = '删除失败，请重试';

export interface DeleteSteps {
  batchDelete: (ids: string[]) => Promise<unknown>;
  deleteLocalCase: (localId: string) => Promise<unknown>;
}

/**
 * Moves the cases to the cloud's recycle bin, then removes their folder registrations one after another. The
 * first failing step stops the rest; what was done stays done.
 */
export async function deleteCases(items: CaseItem[], steps: DeleteSteps): Promise<void> {
  await steps.batchDelete(items.map((item) => item.matterId));
  for (const item of items) if (item.localId) await steps.deleteLocalCase(item.localId);
}

export function deleteTitle(items: CaseItem[]): string {
  return items.length === 1 ? `删除「${items[0].name || '案件'}」？` : `删除选中的 ${items.length} 个案件？`;
}

export function deletedText(count: number): string {
  return count === 1 ? '已删除案件' : `已删除 ${count} 个案件`;
}
