import type { ReactNode } from 'react';
import { Button, Checkbox, Text, makeStyles, mergeClasses, tokens } from '@fluentui/react-components';
import { Trash2 } from 'lucide-react';
import type { CandidateCardView } from './candidates';

const useStyles = makeStyles({
  card: {
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalXS,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
    backgroundColor: tokens.colorNeutralBackground1,
    minWidth: 0,
  },
  checked: { border: `1px solid ${tokens.colorBrandStroke1}`, backgroundColor: tokens.colorBrandBackground2 },
  invalid: { border: `1px solid ${tokens.colorPaletteRedBorder2}` },
  disabled: { opacity: 0.6 },
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, minWidth: 0 },
  name: { flex: '1 1 auto', minWidth: 0 },
  date: { color: tokens.colorNeutralForeground3, whiteSpace: 'nowrap' },
  missing: { color: tokens.colorPaletteRedForeground1, whiteSpace: 'nowrap' },
  facts: { display: 'grid', gridTemplateColumns: 'max-content minmax(0, 1fr)', columnGap: tokens.spacingHorizontalM, rowGap: '2px', margin: 0 },
  pair: { display: 'contents' },
  factLabel: { color: tokens.colorNeutralForeground3 },
  factValue: { margin: 0, overflowWrap: 'anywhere' },
  quotes: { margin: 0, padding: 0, listStyle: 'none', display: 'flex', flexDirection: 'column', gap: '2px' },
  quote: {
    margin: 0,
    paddingLeft: tokens.spacingHorizontalS,
    borderLeft: `3px solid ${tokens.colorNeutralStroke1}`,
    color: tokens.colorNeutralForeground2,
    fontSize: tokens.fontSizeBase200,
  },
  issues: { margin: 0, paddingLeft: tokens.spacingHorizontalL, color: tokens.colorPaletteDarkOrangeForeground1, fontSize: tokens.fontSizeBase200 },
  error: { color: tokens.colorPaletteRedForeground1, fontSize: tokens.fontSizeBase200 },
});

export interface CandidateCardProps {
  card: CandidateCardView;
  /** The date as the caller shows it; without a date the card reads "缺日期". */
  dateLabel?: string;
  checked?: boolean;
  /** When given, the card has a checkbox that toggles it. */
  onCheckedChange?: (checked: boolean) => void;
  /** When given, the card has a "删除候选" button. */
  onDelete?: () => void;
  /** A date editor of the caller's. */
  dateEditor?: ReactNode;
  invalid?: boolean;
  disabled?: boolean;
}

/** One event the extraction found: its type, date, facts, the passages it rests on and what to check. */
export function CandidateCard({ card, dateLabel, checked = false, onCheckedChange, onDelete, dateEditor, invalid = false, disabled = false }: CandidateCardProps) {
  const styles = useStyles();
  return (
    <div
      className={mergeClasses('candidate-card', styles.card, checked && styles.checked, invalid && styles.invalid, disabled && styles.disabled)}
      data-checked={checked ? 'true' : undefined}
      data-invalid={invalid ? 'true' : undefined}
      data-disabled={disabled ? 'true' : undefined}
    >
      <div className={styles.head}>
        {onCheckedChange && (
          <Checkbox
            checked={checked}
            disabled={disabled}
            aria-label={`勾选 ${card.eventName}`}
            onChange={(_event, data) => onCheckedChange(data.checked === true)}
          />
        )}
        <Text weight="bold" className={styles.name}>
          {card.eventName}
        </Text>
        {card.occurredAt === null ? (
          <Text className={styles.missing} data-missing="true">
            缺日期
          </Text>
        ) : (
          <Text className={styles.date}>{dateLabel ?? card.occurredAt}</Text>
        )}
        {onDelete && (
          <Button appearance="subtle" size="small" icon={<Trash2 size={14} />} aria-label="删除候选" title="删除候选" disabled={disabled} onClick={onDelete} />
        )}
      </div>
      {dateEditor}
      {card.facts.length > 0 && (
        <dl className={styles.facts}>
          {card.facts.map((fact, index) => (
            <div key={`${fact.label}-${index}`} className={styles.pair}>
              <dt className={styles.factLabel}>{fact.label}</dt>
              <dd className={styles.factValue}>{fact.value}</dd>
            </div>
          ))}
        </dl>
      )}
      {card.quotes.length > 0 && (
        <ul className={styles.quotes}>
          {card.quotes.map((quote) => (
            <li key={quote}>
              <blockquote className={styles.quote}>{quote}</blockquote>
            </li>
          ))}
        </ul>
      )}
      {card.issues.length > 0 && (
        <ul className={styles.issues}>
          {card.issues.map((issue) => (
            <li key={issue}>{issue}</li>
          ))}
        </ul>
      )}
      {invalid && <Text className={styles.error}>原文依据无法匹配，请删除该候选后再预览</Text>}
    </div>
  );
}
