import { Checkbox, Text, makeStyles, tokens } from '@fluentui/react-components';
import { DatePicker } from '../../shared/controls/DatePicker';
import type { FollowUpForm } from './reviewForm';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  list: { display: 'flex', flexDirection: 'column', gap: '6px', listStyle: 'none', margin: 0, padding: 0 },
  item: { display: 'grid', gridTemplateColumns: 'minmax(0, 1fr) minmax(160px, 220px)', gap: '8px', alignItems: 'center' },
  muted: { color: tokens.colorNeutralForeground3 },
});

export interface ReviewFollowUpsProps {
  followUps: FollowUpForm[];
  onChange: (key: number, fields: Partial<FollowUpForm>) => void;
}

/** What the lawyer promised to do next, each with a due date when one was said. */
export function ReviewFollowUps({ followUps, onChange }: ReviewFollowUpsProps) {
  const styles = useStyles();
  return (
    <section className={styles.section} aria-label="待办">
      <Text weight="semibold" size={400}>
        待办
      </Text>
      {followUps.length === 0 && <Text className={styles.muted}>没有识别出待办</Text>}
      <ul className={styles.list}>
        {followUps.map((followUp) => (
          <li key={followUp.key} className={styles.item}>
            <Checkbox label={followUp.title} checked={followUp.checked} onChange={(_e, data) => onChange(followUp.key, { checked: data.checked === true })} />
            <DatePicker
              ariaLabel={`${followUp.title} 期限`}
              placeholder={followUp.dueHint ? `原话「${followUp.dueHint}」，选个日期` : '无期限'}
              value={followUp.dueAt}
              onChange={(dueAt) => onChange(followUp.key, { dueAt })}
            />
          </li>
        ))}
      </ul>
    </section>
  );
}
