import type { ReactNode } from 'react';
import { Button, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { ArrowRight } from 'lucide-react';

const useStyles = makeStyles({
  widget: {
    display: 'flex',
    flexDirection: 'column',
    minWidth: 0,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    '@media (max-width: 1100px)': { gridColumn: 'span 12' },
  },
  span4: { gridColumn: 'span 4' },
  span8: { gridColumn: 'span 8' },
  span12: { gridColumn: 'span 12' },
  header: {
    display: 'flex',
    alignItems: 'center',
    gap: tokens.spacingHorizontalS,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
    minHeight: '36px',
  },
  count: {
    padding: '0 6px',
    borderRadius: tokens.borderRadiusCircular,
    backgroundColor: tokens.colorBrandBackground2,
    color: tokens.colorBrandForeground2,
    fontSize: tokens.fontSizeBase200,
  },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  action: { marginLeft: 'auto' },
  body: { display: 'flex', flexDirection: 'column', padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`, minWidth: 0 },
  compact: { paddingTop: tokens.spacingVerticalXS, paddingBottom: tokens.spacingVerticalXS },
  state: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalS,
    padding: `${tokens.spacingVerticalM} 0`,
    color: tokens.colorNeutralForeground3,
  },
  stateLine: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
});

export interface WidgetFrameProps {
  title: string;
  span: 4 | 8 | 12;
  count?: number;
  meta?: string;
  action?: { label: string; onClick: () => void };
  compact?: boolean;
  children: ReactNode;
}

/** A workbench widget: its header (title, count, meta, text action) and its body. */
export function WidgetFrame({ title, span, count, meta, action, compact, children }: WidgetFrameProps) {
  const styles = useStyles();
  const spanClass = span === 4 ? styles.span4 : span === 8 ? styles.span8 : styles.span12;
  return (
    <section className={mergeClasses('wb-widget', styles.widget, spanClass)} aria-label={title}>
      <header className={styles.header}>
        <Text weight="semibold">{title}</Text>
        {count !== undefined && count > 0 && <span className={styles.count}>{count}</span>}
        {meta && <Text className={styles.meta}>{meta}</Text>}
        {action && (
          <Button className={styles.action} size="small" appearance="transparent" icon={<ArrowRight size={14} />} iconPosition="after" onClick={action.onClick}>
            {action.label}
          </Button>
        )}
      </header>
      <div className={mergeClasses(styles.body, compact && styles.compact)}>{children}</div>
    </section>
  );
}

export interface WidgetStateProps {
  icon: ReactNode;
  text: string;
  action?: { label: string; onClick: () => void; disabled?: boolean };
}

/** The empty, loading or failure state of a widget: an icon, a text and an optional button. */
export function WidgetState({ icon, text, action }: WidgetStateProps) {
  const styles = useStyles();
  return (
    <div className={styles.state}>
      <span className={styles.stateLine}>
        {icon}
        <Text>{text}</Text>
      </span>
      {action && (
        <Button size="small" disabled={action.disabled} onClick={action.onClick}>
          {action.label}
        </Button>
      )}
    </div>
  );
}
