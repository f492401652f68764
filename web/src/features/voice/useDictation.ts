import { useCallback, useEffect, useRef, useState } from 'react';
import { toast } from '../../shared/toast';
import { useSpeechSessions } from './speechServices';
import type { SpeechControl, SpeechPurpose } from './speechSession';
import { SPEECH_TEXTS } from './speechTexts';
import type { Dictation, DictationHook, DictationPhase } from '../../shared/voice/dictation';

/**
 * One input's dictation. `onText` receives the final text, trimmed, once per dictation (and the finished
 * segments after an error). Each start takes a new generation, so a session that opens after a cancel or an
 * unmount is cancelled at once.
 */
export function useDictation(purpose: SpeechPurpose, onText: (text: string) => void): Dictation {
  const open = useSpeechSessions();
  const [phase, setPhase] = useState<DictationPhase>('idle');
  const [liveText, setLiveText] = useState('');
  const level = useRef(0);
  const session = useRef<SpeechControl | null>(null);
  const pending = useRef(false);
  const generation = useRef(0);
  const receiver = useRef(onText);
  receiver.current = onText;

  const reset = useCallback(() => {
    generation.current += 1;
    pending.current = false;
    session.current = null;
    level.current = 0;
    setPhase('idle');
    setLiveText('');
  }, []);

  const start = useCallback(() => {
    if (session.current || pending.current) return;
    pending.current = true;
    const mine = ++generation.current;
    setPhase('starting');
    setLiveText('');
    const current = () => generation.current === mine;
    open(purpose, {
      partial: (text) => current() && setLiveText(text),
      level: (value) => {
        if (current()) level.current = value;
      },
      final: (text) => {
        if (!current()) return;
        reset();
        const trimmed = text.trim();
        if (trimmed) receiver.current(trimmed);
        else toast.info(SPEECH_TEXTS.nothingHeard);
      },
      error: (message, stableText) => {
        if (!current()) return;
        reset();
        toast.error(message);
        const stable = stableText.trim();
        if (stable) receiver.current(stable);
      },
    }).then(
      (control) => {
        pending.current = false;
        if (!current()) {
          control.cancel();
          return;
        }
        session.current = control;
        setPhase('recording');
      },
      (reason: unknown) => {
        pending.current = false;
        if (!current()) return;
        reset();
        toast.error((reason instanceof Error && reason.message) || SPEECH_TEXTS.notUsable);
      },
    );
  }, [open, purpose, reset]);

  const stop = useCallback(() => {
    if (!session.current) return;
    setPhase('finishing');
    void session.current.stop();
  }, []);

  const cancel = useCallback(() => {
    session.current?.cancel();
    reset();
  }, [reset]);

  useEffect(
    () => () => {
      generation.current += 1;
      session.current?.cancel();
      session.current = null;
    },
    [],
  );

  return { phase, liveText, level, start, stop, cancel };
}

/** Dictation for question and note fields. */
export const useChatDictation: DictationHook = (onText) => useDictation('chat', onText);

/** Dictation of a case narrative (the new-case dialog, the intake tab). */
export const useIntakeDictation: DictationHook = (onText) => useDictation('intake', onText);
