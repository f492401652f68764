import { useCallback, useEffect, useState } from 'react';
import { Button, Menu, MenuItem, MenuList, MenuPopover, MenuTrigger, Tab, TabList, Text, makeStyles, tokens } from '@fluentui/react-components';
import { ArrowLeft, FolderInput, FolderOpen, MoreHorizontal } from 'lucide-react';
import type { AttachResult, CloudApi } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { DocumentsTab } from '../../features/documents/DocumentsTab';
import { ReviewTab } from '../../features/documents/contract/ReviewTab';
import { attachedMessage } from '../../features/workspaces/workspaceForms';
import {
  READ_ONLY_NOTICES,
  TAB_LABELS,
  isReadOnly,
  kindLabel,
  statusBadge,
  tabsOf,
  workspaceOf,
  type Workspace,
  type WorkspaceTab,
} from '../../features/workspaces/workspaceModel';
import { ConfirmDialog } from '../../shared/controls/ConfirmDialog';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { StatusBadge } from '../../shared/controls/StatusBadge';
import { dateTimeLabel } from '../../shared/dates';
import { toast } from '../../shared/toast';
import { AttachDialog, type AttachCase } from './AttachDialog';
import { RenameWorkspaceDialog } from './RenameWorkspaceDialog';
import { ConsultationTab } from './tabs/ConsultationTab';
import { DiligenceTab } from './tabs/DiligenceTab';
import { MaterialsTab } from './tabs/MaterialsTab';
import { NotesTab } from './tabs/NotesTab';
import { PartiesTab } from './tabs/PartiesTab';
import { RecordsTab } from './tabs/RecordsTab';
import { TasksTab } from './tabs/TasksTab';

const WORKSPACE_PANEL_ID = 'workspace-tab-panel';
const workspaceTabId = (tab: WorkspaceTab) => `workspace-tab-${tab}`;

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, padding: '16px 28px 28px', minWidth: 0 },
  back: { alignSelf: 'flex-start' },
  heading: { display: 'flex', alignItems: 'center', gap: tokens.spacingHorizontalS, flexWrap: 'wrap' },
  title: {
    margin: 0,
    fontSize: tokens.fontSizeBase600,
    lineHeight: tokens.lineHeightBase600,
    minWidth: 0,
    overflow: 'hidden',
    textOverflow: 'ellipsis',
    whiteSpace: 'nowrap',
  },
  muted: { color: tokens.colorNeutralForeground3, fontSize: tokens.fontSizeBase200 },
  actions: { display: 'flex', gap: tokens.spacingHorizontalS, marginLeft: 'auto' },
  banner: {
    padding: `${tokens.spacingVerticalS} ${tokens.spacingHorizontalM}`,
    borderRadius: tokens.borderRadiusMedium,
    backgroundColor: tokens.colorNeutralBackground3,
    color: tokens.colorNeutralForeground2,
  },
  tabs: { borderBottom: `1px solid ${tokens.colorNeutralStroke2}` },
});

export interface WorkspaceViewProps {
  api: CloudApi;
  workspaceId: string;
  /** Docs, with this document open, when the page was opened for a new document. */
  openDocumentId: string | null;
  cases: readonly AttachCase[];
  onBack: () => void;
  /** Something changed that the list shows. */
  onListChanged: () => void;
  onDeleted: () => void;
  onOpenCase: (matterId: string) => void;
  onCasesChanged: () => void;
  onOpenWorkspace: (workspaceId: string) => void;
}

/** One workspace: header, its actions, the read-only notice and the tabs of its kind. */
export function WorkspaceView(props: WorkspaceViewProps) {
  const { api, workspaceId, openDocumentId, cases, onBack, onListChanged, onDeleted, onOpenCase, onCasesChanged, onOpenWorkspace } = props;
  const styles = useStyles();
  const main = api.main;
  const [workspace, setWorkspace] = useState<Workspace | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [tab, setTab] = useState<WorkspaceTab | null>(openDocumentId ? 'docs' : null);
  // The document the page was opened for shows once; coming back to 文书 later shows the list.
  const [documentToShow, setDocumentToShow] = useState(openDocumentId);
  const [renaming, setRenaming] = useState<Workspace | null>(null);
  const [attaching, setAttaching] = useState<Workspace | null>(null);
  const [deleting, setDeleting] = useState<Workspace | null>(null);

  useEffect(() => {
    let live = true;
    main.workspaces.get(workspaceId).then(
      (record) => live && setWorkspace(workspaceOf(record)),
      (failure: unknown) => live && setLoadError(userMessage(failure, '打开工作区失败')),
    );
    return () => {
      live = false;
    };
  }, [main, workspaceId]);

  /** After a change inside the page: the workspace and the list again. */
  const refresh = useCallback(async () => {
    onListChanged();
    try {
      setWorkspace(workspaceOf(await main.workspaces.get(workspaceId)));
    } catch (failure) {
      toast.error(userMessage(failure, '刷新工作区失败'));
    }
  }, [main, workspaceId, onListChanged]);

  const archive = async (target: Workspace) => {
    try {
      await main.workspaces.archive(target.id);
      toast.success('工作区已归档');
      await refresh();
    } catch (failure) {
      toast.error(userMessage(failure, '归档失败'));
    }
  };

  const remove = async (target: Workspace): Promise<boolean> => {
    try {
      await main.workspaces.remove(target.id);
      toast.success('工作区已删除，可在设置 › 回收站找回');
      onDeleted();
      return true;
    } catch (failure) {
      toast.error(userMessage(failure, '删除失败'));
      return false;
    }
  };

  const attached = (target: Workspace, result: AttachResult) => {
    setAttaching(null);
    const title = typeof result.matter?.title === 'string' ? result.matter.title : target.title;
    toast.success(attachedMessage(title, result.moved));
    onCasesChanged();
    onListChanged();
    if (result.matter?.id) onOpenCase(result.matter.id);
  };

  if (!workspace) {
    return (
      <section className={styles.page} aria-label="工作区">
        <Button className={styles.back} appearance="subtle" icon={<ArrowLeft size={14} />} onClick={onBack}>
          全部工作区
        </Button>
        <ErrorBar message={loadError} />
        {!loadError && <Text className={styles.muted}>正在加载…</Text>}
      </section>
    );
  }

  const readOnly = isReadOnly(workspace);
  const tabs = tabsOf(workspace.kind);
  const current = tab && tabs.includes(tab) ? tab : tabs[0];
  const status = statusBadge(workspace.status);
  const notice = READ_ONLY_NOTICES[workspace.status];

  return (
    <section className={styles.page} aria-label={workspace.title}>
      <Button className={styles.back} appearance="subtle" icon={<ArrowLeft size={14} />} onClick={onBack}>
        全部工作区
      </Button>
      <div className={`page-heading-row ${styles.heading}`}>
        <h1 className={styles.title}>{workspace.title}</h1>
        <StatusBadge variant="default">{kindLabel(workspace.kind)}</StatusBadge>
        <StatusBadge variant={status.variant}>{status.label}</StatusBadge>
        <Text className={styles.muted}>{`更新于 ${dateTimeLabel(workspace.updatedAt)}`}</Text>
        <div className={styles.actions}>
          {workspace.status === 'attached' && workspace.attachedMatterId && (
            <Button icon={<FolderOpen size={14} />} onClick={() => onOpenCase(workspace.attachedMatterId as string)}>
              打开案件
            </Button>
          )}
          {workspace.status === 'active' && (
            <Button appearance="primary" icon={<FolderInput size={14} />} onClick={() => setAttaching(workspace)}>
              归入案件…
            </Button>
          )}
          <Menu positioning="below-end">
            <MenuTrigger disableButtonEnhancement>
              <Button icon={<MoreHorizontal size={16} />} aria-label="更多操作" title="更多操作" />
            </MenuTrigger>
            <MenuPopover>
              <MenuList>
                {workspace.status === 'active' && <MenuItem onClick={() => setRenaming(workspace)}>重命名…</MenuItem>}
                {workspace.status === 'active' && <MenuItem onClick={() => void archive(workspace)}>归档</MenuItem>}
                <MenuItem onClick={() => setDeleting(workspace)}>删除…</MenuItem>
              </MenuList>
            </MenuPopover>
          </Menu>
        </div>
      </div>
      {notice && (
        <Text role="note" className={styles.banner}>
          {notice}
        </Text>
      )}
      <TabList
        className={styles.tabs}
        selectedValue={current}
        onTabSelect={(_e, data) => {
          setTab(data.value as WorkspaceTab);
          setDocumentToShow(null);
        }}
        aria-label="工作区标签页"
      >
        {tabs.map((key) => (
          <Tab key={key} id={workspaceTabId(key)} value={key} aria-controls={key === current ? WORKSPACE_PANEL_ID : undefined}>
            {TAB_LABELS[key]}
          </Tab>
        ))}
      </TabList>
      <div key={current} id={WORKSPACE_PANEL_ID} role="tabpanel" aria-labelledby={workspaceTabId(current)}>
        {current === 'consultation' && (
          <ConsultationTab workspaceId={workspace.id} readOnly={readOnly} calls={main.workspaces.consultation} onFinished={() => void refresh()} />
        )}
        {current === 'diligence' && <DiligenceTab workspaceId={workspace.id} readOnly={readOnly} calls={main.workspaces.diligence} />}
        {current === 'contract-review' && (
          <ReviewTab calls={{ ...main.contractReviews, getDocument: main.documents.get }} workspaceId={workspace.id} readOnly={readOnly} />
        )}
        {current === 'docs' && (
          <DocumentsTab
            api={api}
            container={{ type: 'workspace', id: workspace.id }}
            caseType={null}
            caseRole={null}
            causeCode={null}
            readOnly={readOnly}
            initialDocumentId={documentToShow}
            onOpenWorkspace={(target) => onOpenWorkspace(target.id)}
          />
        )}
        {current === 'parties' && <PartiesTab main={main} workspaceId={workspace.id} readOnly={readOnly} />}
        {current === 'materials' && <MaterialsTab api={api} workspaceId={workspace.id} readOnly={readOnly} onOpenWorkspace={onOpenWorkspace} />}
        {current === 'notes' && <NotesTab main={main} workspaceId={workspace.id} readOnly={readOnly} />}
        {current === 'records' && <RecordsTab main={main} workspaceId={workspace.id} readOnly={readOnly} />}
        {current === 'tasks' && <TasksTab main={main} workspaceId={workspace.id} readOnly={readOnly} />}
      </div>
      <RenameWorkspaceDialog workspace={renaming} workspaces={main.workspaces} onClose={() => setRenaming(null)} onRenamed={() => void refresh()} />
      <AttachDialog
        workspace={attaching}
        cases={cases}
        workspaces={main.workspaces}
        onClose={() => setAttaching(null)}
        onAttached={(result) => attaching && attached(attaching, result)}
      />
      <ConfirmDialog
        subject={deleting}
        title={`删除「${deleting?.title ?? ''}」？`}
        confirmLabel="删除"
        busyLabel="删除中…"
        onConfirm={remove}
        onClose={() => setDeleting(null)}
      >
        工作区连同当事人、材料、便签、记录与任务一并进回收站，可在设置 › 回收站找回。
      </ConfirmDialog>
    </section>
  );
}
