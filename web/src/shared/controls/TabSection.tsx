import type { ReactNode } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  head: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    flexWrap: 'wrap',
    paddingBottom: tokens.spacingVerticalS,
    borderBottom: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  hint: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  headActions: { display: 'flex', gap: tokens.spacingHorizontalS, marginLeft: 'auto' },
});

export interface TabSectionProps {
  title: string;
  hint?: string;
  actions?: ReactNode;
  children: ReactNode;
}

/** A titled part of a tab, with its actions at the right of the title line. */
export function TabSection({ title, hint, actions, children }: TabSectionProps) {
  const styles = useStyles();
  return (
    <section className={styles.section} aria-label={title}>
      <div className={styles.head}>
        <Text weight="semibold">{title}</Text>
        {hint && <Text className={styles.hint}>{hint}</Text>}
        {actions && <div className={styles.headActions}>{actions}</div>}
      </div>
      {children}
    </section>
  );
}
