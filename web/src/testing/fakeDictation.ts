import { useState } from 'react';
import { act } from '@testing-library/react';
import { vi } from 'vitest';
import type { DictationHook, DictationPhase } from '../shared/voice/dictation';

/** A dictation hook the test moves through its phases; `hear` ends it with a final text, as the real hook does. */
export function fakeDictation() {
  const calls = { start: vi.fn(), stop: vi.fn() };
  let receive: (text: string) => void = () => {};
  let move: (phase: DictationPhase) => void = () => {};
  const useFakeDictation: DictationHook = (onText) => {
    receive = onText;
    const [phase, setPhase] = useState<DictationPhase>('idle');
    move = setPhase;
    return { phase, liveText: '', level: { current: 0 }, start: calls.start, stop: calls.stop, cancel: vi.fn() };
  };
  return {
    dictate: useFakeDictation,
    calls,
    phase: (phase: DictationPhase) => act(() => move(phase)),
    hear: (text: string) =>
      act(() => {
        move('idle');
        receive(text);
      }),
  };
}
