import { useState } from 'react';
import { userMessage } from '../../cloud/userMessage';

/**
 * The busy flag and error message around a form's one request. A failure shows its message and frees the form
 * for another try; a success leaves it busy, since what the work does next (a new page, a closed dialog)
 * decides what comes after.
 */
export function useRequest() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async (work: () => Promise<void>, failure: string) => {
    setError(null);
    setBusy(true);
    try {
      await work();
    } catch (e) {
      setError(userMessage(e, failure));
      setBusy(false);
    }
  };
  return { busy, setBusy, error, setError, run };
}
