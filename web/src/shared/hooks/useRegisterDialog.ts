import { useEffect, useState } from 'react';

export interface Register {
  load(): Promise<void>;
  clearError(): void;
}

/**
 * A register shown on a tab: loaded each time the tab shows, with the dialog open on it. Closing the dialog
 * clears the register's error, which the dialog showed while it was open.
 */
export function useRegisterDialog<D>(register: Register) {
  const [dialog, setDialog] = useState<D | null>(null);
  useEffect(() => {
    void register.load();
  }, [register]);
  const closeDialog = () => {
    setDialog(null);
    register.clearError();
  };
  return { dialog, setDialog, closeDialog };
}
