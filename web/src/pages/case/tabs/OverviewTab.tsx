import { Spinner, Text, makeStyles, tokens } from '@fluentui/react-components';
import { countdownLabel } from '../../../shared/dates';
import { useStore } from '../../../shared/store';
import { daysUntilDue } from '../../../shared/tasks';
import type { CaseController } from '../caseController';
import type { CaseDerived } from '../caseDerived';
import { LoadFailure } from './LoadFailure';

const useStyles = makeStyles({
  tab: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalL, minWidth: 0 },
  block: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalXS, minWidth: 0 },
  label: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  files: { listStyle: 'none', margin: 0, padding: 0, display: 'flex', flexDirection: 'column', gap: '2px' },
  file: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  error: { color: tokens.colorPaletteRedForeground1 },
});

export interface OverviewTabProps {
  controller: CaseController;
  derived: CaseDerived;
}

/** The load failure with its retry; otherwise the next task and the folder's newest files. */
export function OverviewTab({ controller, derived }: OverviewTabProps) {
  const styles = useStyles();
  const cloudState = useStore(controller.state, (s) => s.cloudState);
  const cloudError = useStore(controller.state, (s) => s.cloudError);
  const filesError = useStore(controller.state, (s) => s.filesError);
  const { nextTask, recentFiles, hasSourceFolder } = derived;

  if (cloudState === 'error') return <LoadFailure title="案件详情加载失败" message={cloudError} onRetry={() => void controller.reload()} />;
  if (cloudState === 'loading') return <Spinner size="small" label="正在加载案件详情…" labelPosition="after" />;

  return (
    <div className={styles.tab}>
      <div className={styles.block}>
        <Text className={styles.label}>下一步</Text>
        <Text>{nextTask ? `${nextTask.title ?? ''} · ${countdownLabel(daysUntilDue(nextTask))}` : '暂无待办'}</Text>
      </div>
      {hasSourceFolder && (recentFiles.length > 0 || filesError) && (
        <div className={styles.block}>
          <Text className={styles.label}>最近文件</Text>
          {filesError && <Text className={styles.error}>{filesError}</Text>}
          <ul className={styles.files}>
            {recentFiles.map((file) => (
              <li key={file.relativePath} className={styles.file} title={file.relativePath}>
                {file.name}
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
