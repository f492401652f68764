import type { ReactNode } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { LogoMark } from '../../shared/controls/LogoMark';

export const EMAIL_PLACEHOLDER = 'name@example.com';

export const useSignInStyles = makeStyles({
  page: {
    minHeight: '100vh',
    boxSizing: 'border-box',
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    padding: '32px 16px',
    backgroundColor: tokens.colorNeutralBackground2,
  },
  card: {
    width: '100%',
    maxWidth: '400px',
    boxSizing: 'border-box',
    display: 'flex',
    flexDirection: 'column',
    gap: '16px',
    padding: '32px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow16,
  },
  header: { display: 'flex', alignItems: 'center', gap: '12px' },
  headings: { display: 'flex', flexDirection: 'column', gap: '2px', minWidth: 0 },
  title: { fontSize: tokens.fontSizeBase600, lineHeight: tokens.lineHeightBase600, fontWeight: tokens.fontWeightSemibold },
  subtitle: { color: tokens.colorNeutralForeground3 },
  form: { display: 'flex', flexDirection: 'column', gap: '12px' },
  submit: { width: '100%', marginTop: '4px' },
  footer: { display: 'flex', flexDirection: 'column', alignItems: 'center', gap: '8px', textAlign: 'center' },
  links: { display: 'flex', justifyContent: 'space-between', width: '100%', flexWrap: 'wrap', gap: '4px' },
  note: { color: tokens.colorNeutralForeground3 },
});

/** The card every sign-in page sits in: the logo mark beside the heading, then the page's content. */
export function SignInCard({ title, subtitle, children }: { title: string; subtitle: string; children: ReactNode }) {
  const styles = useSignInStyles();
  return (
    <main className={styles.page}>
      <section className={`${styles.card} sign-in-card`} aria-label={title}>
        <div className={styles.header}>
          <LogoMark />
          <div className={styles.headings}>
            <h1 className={styles.title} style={{ margin: 0 }}>
              {title}
            </h1>
            <Text className={styles.subtitle}>{subtitle}</Text>
          </div>
        </div>
        {children}
      </section>
    </main>
  );
}
