import { useCallback, useEffect, useState } from 'react';
import { userMessage } from '../../../cloud/userMessage';

/** A tab's list, loaded when the tab opens; a failed load keeps the last list and says "加载失败". */
export function useTabList<T>(load: () => Promise<T[]>) {
  const [items, setItems] = useState<T[] | null>(null);
  const [error, setError] = useState<string | null>(null);

  const reload = useCallback(async () => {
    try {
      const next = await load();
      setItems(next);
      setError(null);
    } catch (failure) {
      setError(userMessage(failure, '加载失败'));
    }
  }, [load]);

  useEffect(() => {
    void reload();
  }, [reload]);

  return { items, setItems, error, setError, reload };
}
