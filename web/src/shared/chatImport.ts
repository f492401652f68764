/** One chat message handed to a new case's intake: the whole text of a user message. */
export interface ImportSelection {
  messageId: string;
  start: number;
  end: number;
}

/** What 升级为案件 hands to the case list: the conversation and the chosen messages. */
export interface ChatImport {
  conversationId: string;
  selections: ImportSelection[];
}
