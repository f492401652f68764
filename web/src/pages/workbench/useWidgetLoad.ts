import { useCallback, useEffect, useRef, useState } from 'react';
import { userMessage } from '../../cloud/userMessage';

export interface WidgetLoad<T> {
  data: T | null;
  loading: boolean;
  error: string | null;
  retry: () => void;
}

/** One widget's own request: loaded on mount and on retry; an answer after the page was left is dropped. */
export function useWidgetLoad<T>(load: () => Promise<T>, fallback = '加载失败'): WidgetLoad<T> {
  const [data, setData] = useState<T | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const latest = useRef(0);

  const run = useCallback(async () => {
    const mine = ++latest.current;
    setLoading(true);
    try {
      const answer = await load();
      if (mine === latest.current) {
        setData(answer);
        setError(null);
      }
    } catch (failure) {
      if (mine === latest.current) setError(userMessage(failure, fallback));
    } finally {
      if (mine === latest.current) setLoading(false);
    }
  }, [load, fallback]);

  useEffect(() => {
    void run();
    return () => {
      // Leaving the page: whatever is still on its way is not shown.
      latest.current += 1;
    };
  }, [run]);

  return { data, loading, error, retry: () => void run() };
}
