import { createStore, type Store } from './store';

// Account-scoped cloud reads, each held under the key it was read for ("token:tenant:what"), so that another
// account or tenant never sees them. Emptied on sign-out.

export interface KeyedCache {
  /** The values held, by key; replaced on each change. */
  readonly values: Store<ReadonlyMap<string, unknown>>;
  peek<T>(key: string | null): T | null;
  /**
   * The value held for the key, else the result of `read`, held for the key. Concurrent readers of one key
   * share one read; a failed read gives null and holds nothing. A read that ends after `clear` holds nothing.
   */
  read<T>(key: string | null, read: () => Promise<T>): Promise<T | null>;
  put<T>(key: string, value: T): void;
  clear(): void;
}

/** The key of an account-scoped value; none without a token. */
export function cacheKey(token: string | null, tenantId: string | null, what: string): string | null {
  return token ? `${token}:${tenantId ?? ''}:${what}` : null;
}

export function createKeyedCache(): KeyedCache {
  const values = createStore<ReadonlyMap<string, unknown>>(new Map());
  const running = new Map<string, Promise<unknown>>();
  let generation = 0;

  const put = <T>(key: string, value: T) => values.set((held) => new Map(held).set(key, value));

  return {
    values,
    peek<T>(key: string | null): T | null {
      return key !== null && values.get().has(key) ? (values.get().get(key) as T) : null;
    },
    read<T>(key: string | null, read: () => Promise<T>): Promise<T | null> {
      if (key === null) return Promise.resolve(null);
      if (values.get().has(key)) return Promise.resolve(values.get().get(key) as T);
      const shared = running.get(key);
      if (shared) return shared as Promise<T | null>;
      const started = generation;
      const promise = read().then(
        (value) => {
          if (generation === started) put(key, value);
          return value;
        },
        () => null,
      );
      running.set(key, promise);
      void promise.finally(() => {
        if (running.get(key) === promise) running.delete(key);
      });
      return promise;
    },
    put,
    clear() {
      generation += 1;
      running.clear();
      if (values.get().size > 0) values.set(new Map());
    },
  };
}
