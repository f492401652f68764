import type { ReactNode } from 'react';
import { makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  grid: {
    display: 'grid',
    gridTemplateColumns: 'repeat(auto-fit, minmax(160px, 1fr))',
    gap: tokens.spacingHorizontalM,
    // Drop-downs keep a wide minimum of their own; here they take their column's width.
    '& .fui-Dropdown': { minWidth: 0, width: '100%' },
  },
});

/** Short fields of a form side by side, wrapping onto more rows in a narrow dialog. */
export function FieldGrid({ children }: { children: ReactNode }) {
  const styles = useStyles();
  return <div className={styles.grid}>{children}</div>;
}
