import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FileSearch, Plus, RefreshCw } from 'lucide-react';
import type { ContractReviewEntry, WorkspaceRecord } from '@vemo/norvane-api';
import { ContractReviewsGroup } from '../../features/documents/contract/ContractReviewsGroup';
import { KIND_DESCRIPTIONS, KIND_LABELS, groupsByKind, statusBadge, type Workspace } from '../../features/workspaces/workspaceModel';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { PageHeading } from '../../shared/controls/PageHeading';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, padding: '20px 28px 28px', minWidth: 0 },
  muted: { color: tokens.colorNeutralForeground3 },
  group: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalS },
  cards: { display: 'grid', gridTemplateColumns: 'repeat(auto-fill, minmax(240px, 1fr))', gap: tokens.spacingHorizontalM },
  card: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalXS,
    height: 'auto',
    minWidth: 0,
    padding: tokens.spacingHorizontalM,
    textAlign: 'left',
    fontWeight: tokens.fontWeightRegular,
    border: `1px solid ${tokens.colorNeutralStroke2}`,
  },
  cardTitle: { maxWidth: '100%', overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  small: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: {
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'flex-start',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingVerticalL,
    border: `1px dashed ${tokens.colorNeutralStroke2}`,
    borderRadius: tokens.borderRadiusLarge,
  },
});

export interface WorkspacesOverviewProps {
  title: string;
  workspaces: Workspace[] | null;
  loading: boolean;
  error: string | null;
  reviews: ContractReviewEntry[] | null;
  reviewsError: string | null;
  onRefresh: () => void;
  onCreate: () => void;
  onStartReview: () => void;
  onOpen: (workspaceId: string) => void;
}

/** No workspace opened: the contract reviews, then one group of cards per kind. */
export function WorkspacesOverview(props: WorkspacesOverviewProps) {
  const { title, workspaces, loading, error, reviews, reviewsError, onRefresh, onCreate, onStartReview, onOpen } = props;
  const styles = useStyles();
  const groups = groupsByKind(workspaces ?? []);
  return (
    <section className={styles.page} aria-label={title}>
      <PageHeading
        title="工作区"
        subtitle="还没立案的接谈与尽调先放在这里，材料、当事人、便签攒齐后一键归入案件。"
        actions={
          <>
            <Button icon={<RefreshCw size={14} />} aria-label="刷新" title="刷新" disabled={loading} onClick={onRefresh} />
            <Button icon={<FileSearch size={14} />} onClick={onStartReview}>
              发起合同审查
            </Button>
            <Button appearance="primary" icon={<Plus size={14} />} onClick={onCreate}>
              新建工作区
            </Button>
          </>
        }
      />
      <ErrorBar message={error} />
      <ContractReviewsGroup reviews={reviews} error={reviewsError} onStart={onStartReview} onOpen={(w: WorkspaceRecord) => onOpen(w.id)} />
      {groups.map(({ kind, workspaces: members }) => (
        <section key={kind} className={styles.group} aria-label={KIND_LABELS[kind]}>
          <Text weight="semibold">{`${KIND_LABELS[kind]} · ${KIND_DESCRIPTIONS[kind]}`}</Text>
          <div className={styles.cards}>
            {members.map((workspace) => {
              const badge = statusBadge(workspace.status);
              return (
                <Button key={workspace.id} appearance="subtle" className={styles.card} onClick={() => onOpen(workspace.id)}>
                  <Text weight="semibold" className={styles.cardTitle}>
                    {workspace.title}
                  </Text>
                  <StatusBadge variant={badge.variant}>{badge.label}</StatusBadge>
                  <Text className={styles.small}>{dateTimeLabel(workspace.updatedAt)}</Text>
                </Button>
              );
            })}
          </div>
        </section>
      ))}
      {groups.length === 0 && (
        <div className={styles.empty}>
          <Text weight="semibold">{loading || workspaces === null ? '正在加载…' : '还没有工作区'}</Text>
          <Text className={styles.muted}>接谈：按轮次记录来访人陈述，AI 即时提示必问事实与风险；尽调：按清单核对材料并自动匹配。</Text>
          <Button appearance="primary" icon={<Plus size={14} />} onClick={onCreate}>
            新建工作区
          </Button>
        </div>
      )}
    </section>
  );
}
