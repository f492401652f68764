import { Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  heading: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  kicker: { color: tokens.colorNeutralForeground3 },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700, overflowWrap: 'anywhere' },
  subtitle: { color: tokens.colorNeutralForeground3 },
});

/** The page heading: an optional kicker above the title, an optional subtitle below. */
export function ToolHeading({ kicker, title, subtitle }: { kicker?: string; title: string; subtitle?: string }) {
  const styles = useStyles();
  return (
    <div className={`page-heading-row ${styles.heading}`}>
      {kicker && (
        <Text size={200} className={styles.kicker}>
          {kicker}
        </Text>
      )}
      <h1 className={styles.title}>{title}</h1>
      {subtitle && <Text className={styles.subtitle}>{subtitle}</Text>}
    </div>
  );
}
