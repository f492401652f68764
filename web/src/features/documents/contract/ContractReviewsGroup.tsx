import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FileSearch } from 'lucide-react';
import type { ContractReviewEntry, WorkspaceRecord } from '@vemo/norvane-api';
import { ErrorBar } from '../../../shared/controls/ErrorBar';
import { StatusBadge } from '../../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../../shared/dates';
import { REVIEW_STAGES } from './reviewStages';

const useStyles = makeStyles({
  group: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  head: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS },
  start: { marginLeft: 'auto' },
  cards: { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(240px, 1fr))', gap: tokens.spacingHorizontalM },
  card: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalXS,
    height: 'auto',
    padding: tokens.spacingHorizontalM,
    textAlign: 'left',
    fontWeight: tokens.fontWeightRegular,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
});

/** Newest workspace first. */
export const byUpdate = (entries: readonly ContractReviewEntry[]): ContractReviewEntry[] =>
  [...entries].sort((a, b) => String(b.workspace?.updatedAt ?? '').localeCompare(String(a.workspace?.updatedAt ?? '')));

export interface ContractReviewsGroupProps {
  /** null while loading. */
  reviews: ContractReviewEntry[] | null;
  error: string | null;
  onStart: () => void;
  onOpen: (workspace: WorkspaceRecord) => void;
}

/** The contract reviews of the tenant as cards, newest first, with 发起审查. */
export function ContractReviewsGroup({ reviews, error, onStart, onOpen }: ContractReviewsGroupProps) {
  const styles = useStyles();
  const shown = byUpdate(reviews ?? []);
  return (
    <section className={styles.group} aria-label="合同审查">
      <div className={styles.head}>
        <Text weight="semibold">合同审查 · 上传或粘贴合同，按立场与口径出红线稿</Text>
        <Button className={styles.start} size="small" icon={<FileSearch size={14} />} onClick={onStart}>
          发起审查
        </Button>
      </div>
      <ErrorBar message={error} />
      {reviews !== null && shown.length === 0 && <Text className={styles.muted}> 还没有合同审查</Text>}
      <div className={styles.cards}>
        {shown.map((entry) => {
          const stage = REVIEW_STAGES[entry.stage];
          return (
            <Button key={entry.workspace.id} appearance="subtle" className={styles.card} onClick={() => onOpen(entry.workspace)}>
              <Text weight="semibold">{entry.workspace.title}</Text>
              <StatusBadge variant={stage?.badge ?? 'default'}>{stage?.label ?? entry.stage}</StatusBadge>
              <Text className={styles.muted}>{dateTimeLabel(entry.workspace.updatedAt)}</Text>
            </Button>
          );
        })}
      </div>
    </section>
  );
}
