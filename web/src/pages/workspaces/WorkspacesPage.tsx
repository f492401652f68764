import { useCallback, useEffect, useState } from 'react';
import { Text, makeStyles, tokens } from '@fluentui/react-components';
import type { ContractReviewEntry, WorkspaceRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { ContractReviewDialog } from '../../features/documents/contract/ContractReviewDialog';
import { ContractReviewsGroup } from '../../features/documents/contract/ContractReviewsGroup';
import { ReviewTab } from '../../features/documents/contract/ReviewTab';
import { useSessionServices } from '../../features/session/sessionServices';
import type { FrameController } from '../../frame/frameController';
import type { PageProps } from '../../frame/routes';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { useStore } from '../../shared/store';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, padding: '20px 28px 28px', minWidth: 0 },
  title: { margin: 0, fontSize: tokens.fontSizeHero700, lineHeight: tokens.lineHeightHero700 },
  muted: { color: tokens.colorNeutralForeground3 },
});

const READ_ONLY_STATUSES = new Set(['attached', 'archived']);

/** One opened workspace; a contract review shows its review tab under the workspace title. */
function OpenWorkspace({ workspaceId }: { workspaceId: string }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [workspace, setWorkspace] = useState<WorkspaceRecord | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let current = true;
    setWorkspace(null);
    setError(null);
    api.main.workspaces.get(workspaceId).then(
      (record) => current && setWorkspace(record as WorkspaceRecord),
      (failure: unknown) => current && setError(userMessage(failure, '工作区加载失败')),
    );
    return () => {
      current = false;
    };
  }, [api, workspaceId]);

  return (
    <section className={styles.page} aria-label={workspace?.title || '工作区'}>
      <div className="page-heading-row">
        <h1 className={styles.title}>{workspace?.title || '工作区'}</h1>
      </div>
      <ErrorBar message={error} />
      {!workspace && !error && <Text className={styles.muted}>正在加载…</Text>}
      {workspace?.kind === 'contract-review' && (
        <ReviewTab
          calls={{ ...api.main.contractReviews, getDocument: api.main.documents.get }}
          workspaceId={workspace.id}
          readOnly={READ_ONLY_STATUSES.has(workspace.status ?? '')}
        />
      )}
      {workspace && workspace.kind !== 'contract-review' && <Text>此页面即将开放。</Text>}
    </section>
  );
}

/** The workspaces without one opened: for now the contract reviews, which open their workspace. */
function WorkspacesOverview({ title, frame }: { title: string; frame: FrameController }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const [reviews, setReviews] = useState<ContractReviewEntry[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [starting, setStarting] = useState(false);

  const load = useCallback(async () => {
    try {
      const page = await api.main.contractReviews.list();
      setReviews(page.records as unknown as ContractReviewEntry[]);
      setError(null);
    } catch (failure) {
      setError(userMessage(failure, '合同审查加载失败'));
    }
  }, [api]);

  useEffect(() => {
    void load();
  }, [load]);

  const open = (workspace: WorkspaceRecord) => void frame.openTarget({ kind: 'workspace', workspaceId: workspace.id });

  return (
    <section className={styles.page} aria-label={title}>
      <div className="page-heading-row">
        <h1 className={styles.title}>{title}</h1>
      </div>
      <ContractReviewsGroup reviews={reviews} error={error} onStart={() => setStarting(true)} onOpen={open} />
      <ContractReviewDialog
        open={starting}
        api={api.main}
        onClose={() => setStarting(false)}
        onCreated={async (workspace) => {
          await load();
          open(workspace);
        }}
      />
    </section>
  );
}

/** 工作区: the workspace the frame was asked to open, else the overview. */
export function WorkspacesPage({ title, frame }: PageProps) {
  const focused = useStore(frame.state, (s) => s.signals.workspaceFocus.value);
  if (!focused) return <WorkspacesOverview title={title} frame={frame} />;
  return <OpenWorkspace key={focused} workspaceId={focused} />;
}
