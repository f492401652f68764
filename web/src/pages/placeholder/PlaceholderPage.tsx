import { Text, makeStyles, tokens } from '@fluentui/react-components';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS, padding: '24px 28px' },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
});

export interface PlaceholderProps {
  title: string;
}

/** A view whose page is not built yet: its title and one line, nothing more. */
export function PlaceholderPage({ title }: PlaceholderProps) {
  const styles = useStyles();
  return (
    <section className={styles.page} aria-label={title}>
      <div className="page-heading-row">
        <h1 className={styles.title}>{title}</h1>
      </div>
      <Text>此页面即将开放。</Text>
    </section>
  );
}
