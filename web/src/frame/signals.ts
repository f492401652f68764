import type { ChatImport } from '../shared/chatImport';

/** A value sent to a page; the counter moves on every send, so that sending the same value twice is seen. */
export interface Signal<T> {
  value: T;
  n: number;
}

export function send<T>(signal: Signal<T>, value: T): Signal<T> {
  return { value, n: signal.n + 1 };
}

export interface FrameSignals {
  createCase: number;
  segment: Signal<string>;
  chatImport: Signal<ChatImport | null>;
  conversation: Signal<string | null>;
  workspaceFocus: Signal<string | null>;
  workspaceAction: Signal<string | null>;
}

export const INITIAL_SIGNALS: FrameSignals = {
  createCase: 0,
  segment: { value: '全部', n: 0 },
  chatImport: { value: null, n: 0 },
  conversation: { value: null, n: 0 },
  workspaceFocus: { value: null, n: 0 },
  workspaceAction: { value: null, n: 0 },
};

export type ConsumedSignal = 'create' | 'segment' | 'chatImport' | 'workspaceAction' | 'conversation';

/** What the case list calls once it has acted on a signal. */
export function consume(signals: FrameSignals, which: ConsumedSignal): FrameSignals {
  switch (which) {
    case 'create':
      return { ...signals, createCase: 0 };
    case 'segment':
      return { ...signals, segment: { ...signals.segment, n: 0 } };
    case 'chatImport':
      return { ...signals, chatImport: { ...signals.chatImport, value: null } };
    case 'conversation':
      return { ...signals, conversation: { ...signals.conversation, value: null } };
    case 'workspaceAction':
      return { ...signals, workspaceAction: { ...signals.workspaceAction, value: null } };
  }
}
