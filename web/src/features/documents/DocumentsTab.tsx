import { useCallback, useEffect, useState } from 'react';
import { Button, Text, makeStyles, tokens } from '@fluentui/react-components';
import { FilePlus2, FileSearch, Trash2 } from 'lucide-react';
import type { CloudApi, ContainerKind, DocumentListRecord, WorkspaceRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { newUuid } from '../../platform/newUuid';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { tabHeadStyle, tabStyle } from '../../shared/controls/tabStyles';
import { dateTimeLabel } from '../../shared/dates';
import { formLabel, stanceLabel } from '../../shared/documentKinds';
import { toast } from '../../shared/toast';
import type { DictationHook } from '../../shared/voice/dictation';
import { ContractReviewDialog } from './contract/ContractReviewDialog';
import { ATTACH_FAILED } from './contract/quickReview';
import { attachReview } from './contract/reviewCalls';
import { DeleteDocumentDialog } from './DeleteDocumentDialog';
import { DocumentPage } from './DocumentPage';
import { documentRowBadge } from './documentRows';
import { versionLabel } from './documentLabels';
import { NewDocumentDialog, newDocumentCalls } from './NewDocumentDialog';
import type { DocumentPick } from './newDocumentFilters';

const useStyles = makeStyles({
  tab: tabStyle,
  head: tabHeadStyle,
  actions: { display: 'flex', gap: tokens.spacingHorizontalS, marginLeft: 'auto' },
  list: { display: 'flex', flexDirection: 'column' },
  row: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) auto auto auto',
    alignItems: 'center',
    gap: tokens.spacingHorizontalM,
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalS}`,
    borderBottom: `1px solid ${tokens.colorNeutralStroke3}`,
    cursor: 'pointer',
    ':hover': { backgroundColor: tokens.colorNeutralBackground1Hover },
  },
  rowText: { display: 'flex', flexDirection: 'column', minWidth: 0 },
  title: { overflow: 'hidden', textOverflow: 'ellipsis', whiteSpace: 'nowrap' },
  meta: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  empty: { color: tokens.colorNeutralForeground3, padding: `${tokens.spacingVerticalL} 0` },
});

const LIST_SIZE = 100;

export interface DocumentsContainer {
  type: ContainerKind;
  id: string;
}

export interface DocumentsTabProps {
  api: CloudApi;
  container: DocumentsContainer;
  caseType: string | null;
  caseRole: string | null;
  causeCode: string | null;
  /** Opens a workspace (a contract review's) in the frame. */
  onOpenWorkspace: (workspace: WorkspaceRecord) => void;
  /** The page's dictation hook for the instruction dialogs. */
  dictate?: DictationHook;
  /** An attached or archived workspace: no drafting and no deleting. */
  readOnly?: boolean;
  /** A document to show opened first (one just started elsewhere). */
  initialDocumentId?: string | null;
}

/** 文书: a container's documents, the new-document and contract-review dialogs, and one document opened in place. */
export function DocumentsTab(props: DocumentsTabProps) {
  const { api, container, caseType, caseRole, causeCode, onOpenWorkspace, dictate, readOnly = false, initialDocumentId = null } = props;
  const styles = useStyles();
  const [rows, setRows] = useState<DocumentListRecord[] | null>(null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [openId, setOpenId] = useState<string | null>(initialDocumentId);
  const [newOpen, setNewOpen] = useState(false);
  const [reviewOpen, setReviewOpen] = useState(false);
  const [deleting, setDeleting] = useState<DocumentListRecord | null>(null);
  const [removingId, setRemovingId] = useState<string | null>(null);
  // A workspace's document goes at once; a case's asks first.
  const inWorkspace = container.type === 'workspace';

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const page = await api.main.documents.list({ containerType: container.type, containerId: container.id, current: 1, pageSize: LIST_SIZE });
      setRows((page.records as unknown as DocumentListRecord[]).slice(0, LIST_SIZE));
      setError(null);
    } catch (failure) {
      setError(userMessage(failure, '文书列表加载失败'));
    } finally {
      setLoading(false);
    }
  }, [api, container.type, container.id]);

  useEffect(() => {
    if (openId === null) void load();
  }, [load, openId]);

  const create = async (pick: DocumentPick) => {
    try {
      const created = await api.main.documents.create({
        containerType: container.type,
        containerId: container.id,
        form: pick.form,
        stance: pick.stance,
        ...(pick.templateId ? { templateId: pick.templateId } : {}),
        title: pick.title.main,
        ...(causeCode ? { causeCode } : {}),
        draft: { mode: 'ai' },
        idempotencyKey: newUuid(),
      });
      setError(null);
      setNewOpen(false);
      setOpenId(created.document.id);
    } catch (failure) {
      setError(userMessage(failure, '创建文书失败'));
    }
  };

  const remove = async (row: DocumentListRecord): Promise<boolean> => {
    setRemovingId(row.id);
    try {
      await api.main.documents.remove(row.id);
      setRows((current) => current?.filter((item) => item.id !== row.id) ?? null);
      setError(null);
      return true;
    } catch (failure) {
      setError(userMessage(failure, '删除失败'));
      return true;
    } finally {
      setRemovingId(null);
    }
  };

  // The tab is left for the workspace right after, so an attach failure is told by a toast.
  const reviewCreated = async (workspace: WorkspaceRecord) => {
    if (container.type === 'matter') {
      try {
        await attachReview(api.main, workspace.id, container.id);
      } catch {
        toast.warn(ATTACH_FAILED);
      }
    }
    onOpenWorkspace(workspace);
  };

  if (openId !== null) return <DocumentPage api={api} documentId={openId} dictate={dictate} onBack={() => setOpenId(null)} />;

  const list = rows ?? [];
  return (
    <div className={styles.tab}>
      <div className={styles.head}>
        <Text weight="semibold">{`文书 · ${list.length}`}</Text>
        <div className={styles.actions}>
          {!inWorkspace && (
            <Button size="small" icon={<FileSearch size={14} />} onClick={() => setReviewOpen(true)}>
              审查合同
            </Button>
          )}
          {!readOnly && (
            <Button size="small" appearance="primary" icon={<FilePlus2 size={14} />} onClick={() => setNewOpen(true)}>
              起草文书
            </Button>
          )}
        </div>
      </div>
      <ErrorBar message={error} onDismiss={() => setError(null)} />
      {loading && list.length === 0 && <Text className={styles.empty}>加载文书…</Text>}
      {!loading && rows !== null && list.length === 0 && (
        <Text className={styles.empty}>还没有文书。从模板库选一份，AI 会按本案材料与法条起草，各节可核对后再用。</Text>
      )}
      <div className={styles.list} role="list" aria-label="文书列表">
        {list.map((row) => {
          const badge = documentRowBadge(row);
          return (
            <div
              key={row.id}
              role="listitem"
              tabIndex={0}
              className={styles.row}
              onClick={() => setOpenId(row.id)}
              onKeyDown={(event) => event.key === 'Enter' && event.target === event.currentTarget && setOpenId(row.id)}
            >
              <div className={styles.rowText}>
                <Text weight="semibold" className={styles.title}>
                  {row.title || '文书'}
                </Text>
                <Text className={styles.meta}>{`${stanceLabel(row.stance)} · ${formLabel(row.form)} · ${versionLabel(row.currentVersionNo)}`}</Text>
              </div>
              <StatusBadge variant={badge.variant}>{badge.label}</StatusBadge>
              <Text className={styles.meta}>{dateTimeLabel(row.updatedAt)}</Text>
              {!readOnly && (
                <Button
                  appearance="subtle"
                  size="small"
                  aria-label="删除文书"
                  title="删除文书"
                  icon={<Trash2 size={14} />}
                  disabled={removingId === row.id}
                  onClick={(event) => {
                    event.stopPropagation();
                    if (inWorkspace) void remove(row);
                    else setDeleting(row);
                  }}
                />
              )}
            </div>
          );
        })}
      </div>
      <NewDocumentDialog
        open={newOpen}
        caseType={caseType}
        caseRole={caseRole}
        causeCode={causeCode}
        calls={newDocumentCalls(api.main)}
        onClose={() => setNewOpen(false)}
        onPick={create}
      />
      <ContractReviewDialog open={reviewOpen} api={api.main} onClose={() => setReviewOpen(false)} onCreated={reviewCreated} />
      <DeleteDocumentDialog document={deleting} onDelete={remove} onClose={() => setDeleting(null)} />
    </div>
  );
}
