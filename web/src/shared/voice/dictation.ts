export type DictationPhase = 'idle' | 'starting' | 'recording' | 'finishing';

/** One input's running dictation, as the speech bar and the inputs that host it see it. */
export interface Dictation {
  phase: DictationPhase;
  liveText: string;
  /** 0…1, updated outside rendering; the level meter samples it. */
  level: { readonly current: number };
  start: () => void;
  stop: () => void;
  cancel: () => void;
}

/**
 * A dictation hook handed down by a page, so an input of one feature can dictate without importing the voice
 * feature. `onText` receives each final text, trimmed.
 */
export type DictationHook = (onText: (text: string) => void) => Dictation;

const IDLE: Dictation = { phase: 'idle', liveText: '', level: { current: 0 }, start: () => {}, stop: () => {}, cancel: () => {} };

/** Stands in for a dictation hook where none is offered. */
export const noDictation: DictationHook = () => IDLE;
