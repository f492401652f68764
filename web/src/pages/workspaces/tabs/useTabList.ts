import { useCallback, useEffect, useState } from 'react';
import { userMessage } from '../../../cloud/userMessage';
import { toast } from '../../../shared/toast';

/**
 * A tab's list, loaded when the tab opens (a failed load keeps the last list and says "加载失败"), with the
 * writes every tab makes: adding a row, and changing or removing one while that row's actions wait.
 */
export function useTabList<T extends { id: string }>(load: () => Promise<T[]>) {
  const [items, setItems] = useState<T[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [busyId, setBusyId] = useState<string | null>(null);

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

  /** Puts what `create` answers first or last; false after a failure, which a toast names. */
  async function add(create: () => Promise<T>, place: 'first' | 'last'): Promise<boolean> {
    setAdding(true);
    try {
      const created = await create();
      setItems((current) => (place === 'first' ? [created, ...(current ?? [])] : [...(current ?? []), created]));
      return true;
    } catch (failure) {
      toast.error(userMessage(failure, '添加失败'));
      return false;
    } finally {
      setAdding(false);
    }
  }

  /** Runs `work` on one row: its answer replaces the row, null removes it. */
  async function change(row: T, fallback: string, work: () => Promise<T | null>): Promise<void> {
    setBusyId(row.id);
    try {
      const next = await work();
      setItems((current) => (current ?? []).flatMap((item) => (item.id !== row.id ? [item] : next ? [next] : [])));
    } catch (failure) {
      toast.error(userMessage(failure, fallback));
    } finally {
      setBusyId(null);
    }
  }

  const remove = (row: T, work: () => Promise<unknown>) =>
    change(row, '删除失败', async () => {
      await work();
      return null;
    });

  return { items, error, adding, busyId, add, change, remove, reload };
}
