import { Text, makeStyles, tokens } from '@fluentui/react-components';
import { CandidateCard } from '../../shared/events/CandidateCard';
import { toCandidate, toCandidateCard } from '../../shared/events/candidates';
import { DatePicker } from '../../shared/controls/DatePicker';
import { pickerDay, pickerLabel } from '../../shared/controls/datePickerValue';
import type { ProcedureTrack } from '../../shared/tracks';
import { EvidenceLinks } from './EvidenceLinks';
import type { SentenceRef } from './evidence';
import type { CandidateForm } from './reviewForm';

const useStyles = makeStyles({
  section: { display: 'flex', flexDirection: 'column', gap: '8px' },
  list: { display: 'flex', flexDirection: 'column', gap: '10px', listStyle: 'none', margin: 0, padding: 0 },
  muted: { color: tokens.colorNeutralForeground3 },
  date: { maxWidth: '220px' },
});

export interface ReviewCandidatesProps {
  candidates: CandidateForm[];
  track: ProcedureTrack | null | undefined;
  invalidIndex: number | null;
  onCheck: (index: number, checked: boolean) => void;
  onDate: (index: number, date: string) => void;
  onSeek: (ref: SentenceRef) => void;
}

/** The events the interview mentions, as they would go into the case's fact timeline. */
export function ReviewCandidates({ candidates, track, invalidIndex, onCheck, onDate, onSeek }: ReviewCandidatesProps) {
  const styles = useStyles();
  return (
    <section className={styles.section} aria-label="事实时间线">
      <Text weight="semibold" size={400}>{`事实时间线 · ${candidates.length} 条候选`}</Text>
      {candidates.length === 0 && <Text className={styles.muted}>没有从谈话里识别出可记录的事件。</Text>}
      <ul className={styles.list}>
        {candidates.map(({ candidate, checked }, index) => {
          const card = toCandidateCard(toCandidate(candidate, false), candidate.itemKey, track);
          const datable = Boolean(candidate.eventCode);
          return (
            <li key={candidate.itemKey}>
              <CandidateCard
                card={card}
                dateLabel={pickerLabel(pickerDay(candidate.occurredAt)) || undefined}
                checked={checked}
                disabled={!datable}
                onCheckedChange={(value) => onCheck(index, value)}
                invalid={invalidIndex === index}
                dateEditor={
                  datable ? (
                    <div className={styles.date}>
                      <DatePicker ariaLabel="改日期" placeholder="改日期" value={candidate.occurredAt ?? ''} onChange={(date) => onDate(index, date)} />
                    </div>
                  ) : undefined
                }
              />
              <EvidenceLinks evidence={candidate.evidence} onSeek={onSeek} />
            </li>
          );
        })}
      </ul>
    </section>
  );
}
