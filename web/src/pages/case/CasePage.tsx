import { useCallback, useEffect, useMemo, useState } from 'react';
import { Tab, TabList, makeStyles, tokens } from '@fluentui/react-components';
import type { CloudApi } from '@vemo/norvane-api';
import type { DossierCalls } from '../../features/export/dossierDeps';
import { quickReviewAction } from '../../features/documents/contract/quickReviewAction';
import { useSessionServices } from '../../features/session/sessionServices';
import type { MaterialRow } from '../../features/materials/materialRows';
import { ExplanationDialog } from '../../features/timeline/ExplanationDialog';
import { useIntakeDictation } from '../../features/voice/useDictation';
import type { FrameController } from '../../frame/frameController';
import { CASE_TABS, type CaseTab, type OpenCase } from '../../frame/navigation';
import type { PageProps } from '../../frame/pageProps';
import { deleteLocalCase, linkCaseFolder, listCaseFiles, openCasePath, readCaseFile, saveCaseFile } from '../../platform/caseBridge';
import { newUuid } from '../../platform/newUuid';
import { ErrorBar } from '../../shared/controls/ErrorBar';
import { createReferenceSet } from '../../shared/referenceSet';
import { useStore } from '../../shared/store';
import type { Task } from '../../shared/tasks';
import { toast } from '../../shared/toast';
import { createUploader } from '../../shared/upload/uploads';
import type { CaseBundle } from './caseBundle';
import { createCaseController, type CaseController } from './caseController';
import { deriveCase, type CaseDerived } from './caseDerived';
import { CaseHeader } from './CaseHeader';
import { CaseWorkbench } from './CaseWorkbench';
import { NARROW_WINDOW } from './caseLayout';
import { initialTab, TAB_LABELS, tabId } from './caseTabs';
import { ProgressPanel } from './ProgressPanel';
import { ExecutionTab } from './tabs/ExecutionTab';
import { DocsTab } from './tabs/DocsTab';
import { IntakeTab } from './tabs/IntakeTab';
import { OverviewTab } from './tabs/OverviewTab';
import { MaterialsTab } from './tabs/MaterialsTab';
import { PartiesTab } from './tabs/PartiesTab';
import { PlaceholderTab } from './tabs/PlaceholderTab';
import { RecordsTab } from './tabs/RecordsTab';
import { TasksTab } from './tabs/TasksTab';
import { TimelineTab } from './tabs/TimelineTab';
import { useMaterialRows, type MaterialRows } from './useMaterialRows';

const useStyles = makeStyles({
  page: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, padding: '20px 28px 28px', minWidth: 0 },
  body: {
    display: 'grid',
    gridTemplateColumns: 'minmax(0, 1fr) 280px',
    alignItems: 'start',
    gap: tokens.spacingHorizontalXL,
    [NARROW_WINDOW]: { gridTemplateColumns: 'minmax(0, 1fr)' },
  },
  main: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, minWidth: 0 },
  tabs: { flexWrap: 'wrap', rowGap: '2px', marginLeft: `calc(-1 * ${tokens.spacingHorizontalMNudge})` },
  count: { marginLeft: tokens.spacingHorizontalXS, color: tokens.colorNeutralForeground3, fontWeight: tokens.fontWeightRegular },
  panel: { minWidth: 0 },
});

const CASE_PANEL_ID = 'case-tab-panel';

const caseFolders = { listCaseFiles, linkCaseFolder, deleteLocalCase, openCasePath, readCaseFile, saveCaseFile };

/** The counts beside tab labels; tabs without one are left out. */
function tabCounts(bundle: CaseBundle | null, derived: CaseDerived, materialRows: MaterialRows): Partial<Record<CaseTab, number>> {
  const files = materialRows.rows.length;
  if (!bundle) return { files };
  return { files, tasks: derived.pendingTasks.length, timeline: bundle.events.length };
}

interface TabPanelProps {
  tab: CaseTab;
  onOpenTab: (tab: CaseTab) => void;
  draftId: string | null;
  main: CloudApi['main'];
  dossierCalls: DossierCalls;
  controller: CaseController;
  derived: CaseDerived;
  materialRows: MaterialRows;
  onDialogChange: (open: boolean) => void;
  onExplain: (task: Task) => void;
  onOpenWorkspace: (workspaceId: string) => void;
  onReview: (material: MaterialRow) => void;
}

function TabPanel({ tab, onOpenTab, draftId, main, dossierCalls, controller, derived, materialRows, onDialogChange, onExplain, onOpenWorkspace, onReview }: TabPanelProps) {
  if (tab === 'overview')
    return <OverviewTab controller={controller} derived={derived} materialRows={materialRows} main={main} onExplain={onExplain} onOpenTab={onOpenTab} />;
  if (tab === 'files') return <MaterialsTab controller={controller} materialRows={materialRows} dossierCalls={dossierCalls} onReview={onReview} />;
  if (tab === 'tasks') return <TasksTab controller={controller} derived={derived} onExplain={onExplain} />;
  if (tab === 'timeline') return <TimelineTab controller={controller} main={main} derived={derived} onDialogChange={onDialogChange} />;
  if (tab === 'parties') return <PartiesTab controller={controller} />;
  if (tab === 'records') return <RecordsTab controller={controller} />;
  if (tab === 'intake') return <IntakeTab controller={controller} track={derived.track} main={main} draftId={draftId} dictate={useIntakeDictation} />;
  if (tab === 'execution') return <ExecutionTab calls={main.execution(controller.state.get().item.matterId)} />;
  if (tab === 'docs') return <DocsTab controller={controller} onOpenWorkspace={(workspace) => onOpenWorkspace(workspace.id)} />;
  return <PlaceholderTab label={TAB_LABELS[tab]} />;
}

function OpenCasePage({ frame, open }: { frame: FrameController; open: OpenCase }) {
  const styles = useStyles();
  const { api } = useSessionServices();
  const tracks = useStore(frame.snapshot.state, (s) => s.snapshot.tracks);
  const [controller] = useState(() =>
    createCaseController({
      item: open.item,
      tracks,
      main: api.main,
      bridge: caseFolders,
      frame: {
        caseUpdated: frame.caseUpdated,
        caseRemoved: frame.caseRemoved,
        snapshotChanged: () => void frame.snapshot.reload(),
      },
      notify: toast.success,
      newUuid,
      materials: {
        calls: { ...api.main.materials, downloadUrl: api.main.files.downloadUrl, materialIndex: api.ai.materialIndex },
        uploader: createUploader(api.main.files),
        targets: { listMatters: api.main.listMatters, listWorkspaces: api.main.workspaces.list },
        warn: toast.warn,
        info: toast.info,
      },
    }),
  );
  const state = useStore(controller.state, (s) => s);
  const [tab, setTab] = useState<CaseTab>(() => initialTab(open.tab, open.draftId));
  const [menuDialogOpen, setMenuDialogOpen] = useState(false);
  const [tabDialogOpen, setTabDialogOpen] = useState(false);
  const [explaining, setExplaining] = useState<Task | null>(null);
  const [aiMode, setAiMode] = useState(false);
  const [ask, setAsk] = useState(0);
  const [references] = useState(createReferenceSet);
  const openTab = useCallback((key: CaseTab) => {
    setAiMode(false);
    setTab(key);
  }, []);
  // Entering the AI mode asks anew: the case chat opens a new conversation.
  const toggleAiMode = () => {
    if (!aiMode) setAsk((n) => n + 1);
    setAiMode(!aiMode);
  };
  const derived = useMemo(
    () => deriveCase({ item: state.item, tracks: state.tracks, bundle: state.bundle, diskFiles: state.diskFiles }),
    [state.item, state.tracks, state.bundle, state.diskFiles],
  );
  const materialRows = useMaterialRows(controller);
  const counts = tabCounts(state.bundle, derived, materialRows);
  const openWorkspace = useCallback((workspaceId: string) => void frame.openTarget({ kind: 'workspace', workspaceId }), [frame]);
  const review = useMemo(() => quickReviewAction(api.main, open.item.matterId, openWorkspace), [api, open.item.matterId, openWorkspace]);

  useEffect(() => {
    controller.open();
    return controller.dispose;
  }, [controller]);
  useEffect(() => controller.follow(open.item, tracks), [controller, open.item, tracks]);

  return (
    <section className={styles.page} aria-label={state.item.name || '案件'}>
      <CaseHeader state={state} derived={derived} controller={controller} onBack={frame.closeCase} onMenuDialogChange={setMenuDialogOpen} aiMode={aiMode} onToggleAiMode={toggleAiMode} />
      {!menuDialogOpen && !tabDialogOpen && <ErrorBar message={state.actionError} onDismiss={controller.clearActionError} />}
      {aiMode ? (
        <CaseWorkbench api={api} controller={controller} derived={derived} rows={materialRows.rows} references={references} ask={ask} onOpenTab={openTab} />
      ) : (
        <div className={styles.body}>
          <div className={styles.main}>
            <TabList
              className={styles.tabs}
              selectedValue={tab}
              onTabSelect={(_e, data) => {
                setTab(data.value as CaseTab);
                setTabDialogOpen(false);
              }}
              aria-label="案件标签页"
            >
              {CASE_TABS.map((key) => (
                <Tab key={key} id={tabId(key)} value={key} aria-controls={key === tab ? CASE_PANEL_ID : undefined}>
                  {TAB_LABELS[key]}
                  {counts[key] !== undefined && <span className={styles.count}>{counts[key]}</span>}
                </Tab>
              ))}
            </TabList>
            <div id={CASE_PANEL_ID} role="tabpanel" aria-labelledby={tabId(tab)} className={styles.panel}>
              <TabPanel
                tab={tab}
                onOpenTab={setTab}
                draftId={open.draftId ?? null}
                main={api.main}
                dossierCalls={api.main}
                controller={controller}
                derived={derived}
                materialRows={materialRows}
                onDialogChange={setTabDialogOpen}
                onExplain={setExplaining}
                onOpenWorkspace={openWorkspace}
                onReview={review}
              />
            </div>
          </div>
          <ProgressPanel track={derived.track} stageCode={derived.stageCode} bundle={state.bundle} />
        </div>
      )}
      <ExplanationDialog task={explaining} track={derived.track} explainTask={api.main.explainTask} onClose={() => setExplaining(null)} />
    </section>
  );
}

/** The open case: header, tab strip, the active tab and the progress panel. */
export function CasePage({ frame }: PageProps) {
  const open = useStore(frame.navigation, (s) => s.openCase);
  if (!open) return null;
  return <OpenCasePage key={open.item.id} frame={frame} open={open} />;
}
