import type { ReactNode } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  heading: { display: 'flex', alignItems: 'flex-start', gap: tokens.spacingHorizontalM, flexWrap: 'wrap' },
  titles: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS, flex: '1 1 320px', minWidth: 0 },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  subtitle: { color: tokens.colorNeutralForeground3 },
  actions: { display: 'flex', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
});

export interface PageHeadingProps {
  title: ReactNode;
  subtitle: ReactNode;
  /** The page's buttons, at the end of the row; they wrap under the titles on a narrow window. */
  actions: ReactNode;
}

/** A page's heading row: the title over a muted line, the page's buttons beside them. */
export function PageHeading({ title, subtitle, actions }: PageHeadingProps) {
  const styles = useStyles();
  return (
    <div className={`page-heading-row ${styles.heading}`}>
      <div className={styles.titles}>
        <h1 className={styles.title}>{title}</h1>
        <Text className={styles.subtitle}>{subtitle}</Text>
      </div>
      <div className={styles.actions}>{actions}</div>
    </div>
  );
}
