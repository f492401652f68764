import type { ReactNode } from 'react';
import { Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  row: {
    display: 'flex',
    alignItems: 'center',
    gap: '16px',
    padding: '12px 16px',
    minHeight: '36px',
    borderTop: `1px solid ${tokens.colorNeutralStroke3}`,
    ':first-child': { borderTop: 'none' },
  },
  stacked: { flexDirection: 'column', alignItems: 'stretch', gap: '10px' },
  text: { display: 'flex', flexDirection: 'column', gap: '2px', flexGrow: 1, minWidth: 0 },
  title: { fontWeight: tokens.fontWeightSemibold },
  description: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  control: { flexShrink: 0, display: 'flex', alignItems: 'center', gap: '8px', maxWidth: '60%', justifyContent: 'flex-end' },
  body: { display: 'flex', flexDirection: 'column', gap: '8px' },
});

export interface SettingRowProps {
  title: ReactNode;
  description?: ReactNode;
  /** Beside the text, at the row's end. */
  control?: ReactNode;
  /** Below the text, the row's full width. */
  children?: ReactNode;
}

/** One row of a settings card: its title and description, a control at the end or content below. */
export function SettingRow({ title, description, control, children }: SettingRowProps) {
  const styles = useStyles();
  return (
    <div className={mergeClasses(styles.row, children !== undefined && styles.stacked)} data-setting-row>
      <div className={styles.text}>
        <Text className={styles.title}>{title}</Text>
        {description !== undefined && <Text className={styles.description}>{description}</Text>}
      </div>
      {control !== undefined && <div className={styles.control}>{control}</div>}
      {children !== undefined && <div className={styles.body}>{children}</div>}
    </div>
  );
}
