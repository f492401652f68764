import { newestFirst, readConversation, type ConversationRecord } from './chatModel';
import type { ConversationCalls } from './chatController';

export const CASE_PAGE_SIZE = 100;
export const CASE_MAX_PAGES = 5;
/** The compact case chat's history menu lists this many. */
export const CASE_HISTORY_SHOWN = 12;


/**
 * One case's conversations, newest update first. The service lists every conversation of the tenant, so pages of
 * 100 are read from the first until the total is covered, five at most, and filtered to the case.
 */
export async function loadCaseConversations(calls: Pick<ConversationCalls, 'list'>, matterId: string): Promise<ConversationRecord[]> {
  const found: ConversationRecord[] = [];
  for (let page = 1; page <= CASE_MAX_PAGES; page++) {
    const answer = (await calls.list({ current: page, pageSize: CASE_PAGE_SIZE })) as { records?: unknown[]; total?: unknown };
    const records = (answer.records ?? []).map(readConversation);
    found.push(...records.filter((record) => record.matterId === matterId));
    if (page * CASE_PAGE_SIZE >= (Number(answer.total) || 0)) break;
  }
  return newestFirst(found);
}
