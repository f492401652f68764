import { Badge, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { ToolResult } from './toolResult';

const useStyles = makeStyles({
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: '8px',
    padding: '16px 18px',
    borderRadius: tokens.borderRadiusLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    boxShadow: tokens.shadow2,
    minWidth: 0,
  },
  head: { display: 'flex', alignItems: 'center', flexWrap: 'wrap', gap: '8px' },
  label: { color: tokens.colorNeutralForeground2 },
  value: {
    display: 'flex',
    alignItems: 'baseline',
    flexWrap: 'wrap',
    gap: '6px',
    fontSize: tokens.fontSizeHero700,
    lineHeight: tokens.lineHeightHero700,
    fontWeight: tokens.fontWeightSemibold,
    overflowWrap: 'anywhere',
  },
  affix: { fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightRegular, color: tokens.colorNeutralForeground2 },
  hint: { color: tokens.colorNeutralForeground3 },
  rows: { display: 'grid', gridTemplateColumns: 'minmax(0, 1fr) auto', columnGap: '12px', rowGap: '4px', margin: 0 },
  rowLabel: { color: tokens.colorNeutralForeground2, minWidth: 0, overflowWrap: 'anywhere' },
  rowValue: { margin: 0, textAlign: 'end', fontVariantNumeric: 'tabular-nums' },
});

/** The label and waiting hint, or the label, chip, value, hint and rows of a tool's result. */
export function ResultCard({ result }: { result: ToolResult }) {
  const styles = useStyles();
  return (
    <section className={styles.card} aria-label={result.label} aria-live="polite">
      <div className={styles.head}>
        <Text className={styles.label} weight="semibold">
          {result.label}
        </Text>
        {result.value !== null && result.chip && (
          <Badge appearance="tint" color="brand" data-testid="result-chip">
            {result.chip}
          </Badge>
        )}
      </div>
      {result.value !== null && (
        <div className={styles.value} data-testid="result-value">
          {result.prefix && <span className={styles.affix}>{result.prefix}</span>}
          <span>{result.value}</span>
          {result.suffix && <span className={styles.affix}>{result.suffix}</span>}
        </div>
      )}
      {result.hint && (
        <Text className={styles.hint} size={200} data-testid="result-hint">
          {result.hint}
        </Text>
      )}
      {result.value !== null && result.rows && result.rows.length > 0 && (
        <dl className={styles.rows}>
          {result.rows.map((row) => (
            <div key={row.label} style={{ display: 'contents' }}>
              <dt className={styles.rowLabel}>{row.label}</dt>
              <dd className={styles.rowValue}>{row.value}</dd>
            </div>
          ))}
        </dl>
      )}
    </section>
  );
}
