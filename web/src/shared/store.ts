import { useSyncExternalStore } from 'react';

// The one state holder of the web client: a value replaced as a whole on each change, with subscribers.

export type Listener<S> = (state: S) => void;

export interface Store<S> {
  get(): S;
  /** Replaces the state (or derives it from the previous one) and tells every subscriber; the same value tells nobody. */
  set(next: S | ((previous: S) => S)): void;
  subscribe(listener: Listener<S>): () => void;
}

export function createStore<S>(initial: S): Store<S> {
  let state = initial;
  const listeners = new Set<Listener<S>>();
  return {
    get: () => state,
    set(next) {
      const value = typeof next === 'function' ? (next as (previous: S) => S)(state) : next;
      if (Object.is(value, state)) return;
      state = value;
      for (const listener of [...listeners]) listener(state);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

/**
 * The part of a store's state a component shows; the component renders again when that part changes.
 * `select` returns a piece of the state (or a primitive), never a new object on each call.
 */
export function useStore<S, T>(store: Store<S>, select: (state: S) => T): T {
  return useSyncExternalStore(store.subscribe, () => select(store.get()));
}
