import { useCallback, useEffect, useRef, useState } from 'react';
import { userMessage } from '../../cloud/userMessage';
import { sanitizeExplanation } from './sanitizeExplanation';

export type AiNote =
  | { state: 'idle' }
  | { state: 'loading' }
  /** `text` is null when the cleaning rejected the answer. */
  | { state: 'ready'; text: string | null }
  | { state: 'error'; message: string };

/**
 * The AI note on one task, asked on demand and cleaned. An answer is dropped when a newer request has
 * started or the component is gone (the dialog mounts one per task, so another task starts afresh).
 */
export function useAiNote(ask: () => Promise<unknown>) {
  const [note, setNote] = useState<AiNote>({ state: 'idle' });
  const generation = useRef(0);
  const asker = useRef(ask);
  asker.current = ask;
  useEffect(
    () => () => {
      generation.current += 1;
    },
    [],
  );

  const request = useCallback(async () => {
    const mine = ++generation.current;
    setNote({ state: 'loading' });
    try {
      const answer = await asker.current();
      const raw = typeof answer === 'object' && answer !== null ? (answer as { explanation?: unknown }).explanation : undefined;
      const text = typeof raw === 'string' ? sanitizeExplanation(raw) : null;
      if (mine === generation.current) setNote({ state: 'ready', text: text || null });
    } catch (error) {
      if (mine === generation.current) setNote({ state: 'error', message: userMessage(error, 'AI 解释生成失败') });
    }
  }, []);

  return { note, request };
}
