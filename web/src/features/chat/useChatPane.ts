import { useCallback, useRef, useState } from 'react';
import type { ConversationRecord } from './chatModel';

export interface ChatPane {
  /** A new key gives the stage a fresh controller; a first send keeps the draft's key. */
  key: string;
  conversation: ConversationRecord | null;
}

/** The stage's title: the conversation's own, or for a new one the case it asks about. */
export function stageTitle(conversation: ConversationRecord | null, caseName: string | null): string {
  if (conversation) return conversation.title || '会话';
  return caseName ? `问「${caseName}」` : '新对话';
}

/** Which conversation the chat stage shows: new ones keyed "draft-0", "draft-1", …, existing ones by their id. */
export function useChatPane() {
  const drafts = useRef(0);
  const [pane, setPane] = useState<ChatPane>({ key: 'draft-0', conversation: null });

  const newDraft = useCallback(() => {
    drafts.current += 1;
    setPane({ key: `draft-${drafts.current}`, conversation: null });
  }, []);

  const open = useCallback((conversation: ConversationRecord) => setPane({ key: conversation.id, conversation }), []);

  /** A conversation the stage of `key` created or refreshed: a draft that was just created becomes it. */
  const learn = useCallback((key: string, record: ConversationRecord) => {
    setPane((p) => (p.key === key && (p.conversation === null || p.conversation.id === record.id) ? { ...p, conversation: record } : p));
  }, []);

  return { pane, newDraft, open, learn };
}
