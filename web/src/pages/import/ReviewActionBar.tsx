import { Button, MessageBar, MessageBarActions, MessageBarBody, Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import type { ReviewCounts } from '../../features/import/reviewModel';
import { ErrorBar } from '../../shared/controls/ErrorBar';

const useStyles = makeStyles({
  bar: {
    position: 'sticky',
    bottom: 0,
    // A layer of its own: otherwise the web view paints the bar and its wide shadow again on every keystroke
    // in the rows above it.
    willChange: 'transform',
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: '14px 20px',
    borderRadius: tokens.borderRadiusXLarge,
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow16,
  },
  main: { display: 'flex', alignItems: 'center', justifyContent: 'space-between', gap: tokens.spacingHorizontalL, flexWrap: 'wrap' },
  counts: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  warning: { color: tokens.colorPaletteDarkOrangeForeground1 },
});

export interface CaseListReadiness {
  loading: boolean;
  error: string | null;
  retry: () => void;
}

export interface ReviewActionBarProps {
  counts: ReviewCounts;
  creating: boolean;
  error: string | null;
  caseList: CaseListReadiness;
  onCreate: () => void;
}

/** How many cases the import makes, what still stops it, and the button that starts it. */
export function ReviewActionBar({ counts, creating, error, caseList, onCreate }: ReviewActionBarProps) {
  const styles = useStyles();
  const { selected, missingRoles } = counts;
  // Existing cases are recognised only against a complete case list.
  const listReady = !caseList.loading && caseList.error === null;
  return (
    <div className={styles.bar} role="region" aria-label="创建案件">
      <div className={styles.main}>
        <div className={styles.counts}>
          <Text weight="semibold" size={400}>
            将创建 {selected} 个案件
          </Text>
          {missingRoles > 0 ? (
            <Text className={styles.warning}>{missingRoles} 个案件还没选代理角色</Text>
          ) : (
            <Text size={200}>案件名、类型与角色会创建到云端；文件留在本机，不上传。</Text>
          )}
        </div>
        <Button
          appearance="primary"
          size="large"
          disabled={selected === 0 || missingRoles > 0 || creating || !listReady}
          icon={creating ? <Spinner size="tiny" /> : undefined}
          onClick={onCreate}
        >
          {creating ? '正在创建' : `确认并创建 ${selected} 个案件`}
        </Button>
      </div>
      {caseList.loading && !creating && <Text size={200}>正在读取云端案件列表，读完后才能创建。</Text>}
      {caseList.error !== null && !caseList.loading && (
        <MessageBar intent="warning">
          <MessageBarBody>云端案件列表没有读到，无法核对已有案件，暂不能创建：{caseList.error}</MessageBarBody>
          <MessageBarActions>
            <Button size="small" onClick={caseList.retry}>
              重试
            </Button>
          </MessageBarActions>
        </MessageBar>
      )}
      <ErrorBar message={error} />
    </div>
  );
}
