import { Suspense, lazy, useEffect, useMemo, useRef, useState } from 'react';
import { Button, Tooltip } from '@fluentui/react-components';
import { PanelLeftOpen } from 'lucide-react';
import { createCaseSnapshotStore, loadCaseListSnapshot, SNAPSHOT_FAILED } from '../features/cases/caseListSnapshot';
import type { AppearanceStore } from '../features/appearance/appearanceStore';
import { NotificationCentre } from '../features/notifications/NotificationCentre';
import type { NotificationStore } from '../features/notifications/notificationStore';
import { cloudSearch } from '../features/search/cloudSearch';
import { useSessionServices } from '../features/session/sessionServices';
import type { UpdateStore } from '../features/update/updateStore';
import { userMessage } from '../cloud/userMessage';
import { listLocalCases } from '../platform/caseBridge';
import { useStore } from '../shared/store';
import { toast } from '../shared/toast';
import { createTrackCache } from '../shared/tracks';
import { createFrameController, type FrameController } from './frameController';
import { PANE_VIEWS, RAIL_LABELS, railViewOf, shownView } from './navigation';
import { Palette } from './Palette';
import type { PaletteActions } from './paletteItems';
import { createPaletteSearch } from './paletteSearch';
import { PaneHeader } from './PaneHeader';
import { PANE_ACTIONS_ID, PANE_ID } from './PanePortal';
import { Rail } from './Rail';
import { pageOf } from './routes';
import { useShortcuts } from './useShortcuts';
import './frame.css';

const SettingsPage = lazy(() => import('../pages/settings/SettingsPage').then((m) => ({ default: m.SettingsPage })));
const FeedbackDialog = lazy(() => import('../features/settings/FeedbackDialog').then((m) => ({ default: m.FeedbackDialog })));
// The tools come with their drawer, loaded when a tool is first opened from the palette.
const ToolDrawer = lazy(() => import('../features/tools/ToolDrawer').then((m) => ({ default: m.ToolDrawer })));

function PageColumn({ frame }: { frame: FrameController }) {
  const navigation = useStore(frame.navigation, (s) => s);
  const collapsed = useStore(frame.state, (s) => s.paneCollapsed);
  const content = useRef<HTMLDivElement>(null);
  const view = shownView(navigation);
  const pageKey = view.name === 'case' ? `case:${view.caseId}` : view.name;
  const Page = pageOf(view.name);
  const title = navigation.openCase ? navigation.openCase.item.name : RAIL_LABELS[navigation.view];

  useEffect(() => {
    content.current?.scrollTo({ top: 0 });
  }, [pageKey]);

  return (
    <div className="app-column">
      <div className="app-drag-strip" data-vemo-drag-region />
      {PANE_VIEWS.has(navigation.view) && !navigation.openCase && collapsed && (
        <Tooltip content="展开侧栏（⌘⇧S）" relationship="description">
          <Button
            className="app-expand-pane"
            appearance="subtle"
            size="small"
            aria-label="展开侧栏"
            icon={<PanelLeftOpen size={16} />}
            onClick={frame.togglePane}
          />
        </Tooltip>
      )}
      <div className="app-content" ref={content}>
        <div key={pageKey} className="view-enter">
          <Suspense fallback={null}>
            <Page title={title} frame={frame} />
          </Suspense>
        </div>
      </div>
    </div>
  );
}

/** The signed-in window: rail, side pane, the page of the active view or the open case, and what floats over them. */
export interface DesktopFrameProps {
  update: UpdateStore;
  notifications: NotificationStore;
  appearance: AppearanceStore;
}

export function DesktopFrame({ update, notifications, appearance }: DesktopFrameProps) {
  const { api, account } = useSessionServices();
  const [frame] = useState(() => {
    // Tracks are the same for every tenant; this session reads each once.
    const loadTracks = createTrackCache(api.main);
    return createFrameController({
      snapshot: createCaseSnapshotStore(
        (progress) => loadCaseListSnapshot({ api, loadTracks, listLocalCases }, progress),
        (error) => userMessage(error, SNAPSHOT_FAILED),
      ),
      warn: toast.warn,
      info: toast.info,
    });
  });
  const [paletteSearch] = useState(() => createPaletteSearch((text) => cloudSearch(api, text)));
  const [signingOut, setSigningOut] = useState(false);
  const [drawerUsed, setDrawerUsed] = useState(false);
  const navigation = useStore(frame.navigation, (s) => s);
  const state = useStore(frame.state, (s) => s);
  const cases = useStore(frame.snapshot.state, (s) => s.snapshot.cases);
  const paletteActions = useMemo<PaletteActions>(
    () => ({
      openCase: (item) => frame.navigation.set({ view: 'cases', openCase: { item } }),
      newCase: frame.newCase,
      newDocument: () => frame.workspaceAction('new-doc'),
      newReview: () => frame.workspaceAction('new-review'),
      navigate: frame.navigate,
      openTool: frame.openTool,
      openTarget: (target) => void frame.openTarget(target),
    }),
    [frame],
  );

  useEffect(() => {
    void frame.snapshot.reload();
    return frame.dispose;
  }, [frame]);
  useShortcuts(frame);

  if (state.toolDrawer.open && !drawerUsed) setDrawerUsed(true);
  const hasPane = PANE_VIEWS.has(navigation.view) && !navigation.openCase;
  const signOut = () => {
    setSigningOut(true);
    void account.signOut();
  };

  return (
    <div
      className="desktop-app"
      data-view={navigation.view}
      data-pane={String(hasPane)}
      data-collapsed={String(state.paneCollapsed)}
      data-animating={String(state.paneAnimating)}
    >
      <Rail
        view={railViewOf(navigation)}
        caseCount={cases.length}
        update={update}
        notifications={<NotificationCentre store={notifications} onOpenTarget={(target, notification) => void frame.openTarget(target, notification.kind)} />}
        signingOut={signingOut}
        onNavigate={frame.navigate}
        onSearch={() => frame.setPalette(true)}
        onSettings={() => frame.setSettings(true)}
        onFeedback={() => frame.setFeedback(true)}
        onSignOut={signOut}
      />
      <aside id={PANE_ID} aria-label="上下文列表" aria-hidden={state.paneCollapsed || undefined}>
        {hasPane && (
          <PaneHeader title={RAIL_LABELS[navigation.view]} actions={<span id={PANE_ACTIONS_ID} />} onCollapse={frame.togglePane} />
        )}
      </aside>
      <PageColumn frame={frame} />
      <Palette open={state.paletteOpen} onOpenChange={frame.setPalette} cases={cases} actions={paletteActions} search={paletteSearch} />
      {state.settingsOpen && (
        <Suspense fallback={null}>
          <SettingsPage
            update={update}
            appearance={appearance}
            signingOut={signingOut}
            onSignOut={signOut}
            onClose={() => frame.setSettings(false)}
            onOpenNotifications={() => {
              frame.setSettings(false);
              notifications.openPanel();
            }}
            onRestored={() => void frame.snapshot.reload()}
          />
        </Suspense>
      )}
      {state.feedbackOpen && (
        <Suspense fallback={null}>
          <FeedbackDialog
            api={api}
            open
            pageRef={navigation.openCase ? navigation.openCase.item.id : navigation.view}
            onClose={() => frame.setFeedback(false)}
          />
        </Suspense>
      )}
      {drawerUsed && (
        <Suspense fallback={null}>
          <ToolDrawer open={state.toolDrawer.open} tool={state.toolDrawer.tool} onClose={frame.closeToolDrawer} />
        </Suspense>
      )}
    </div>
  );
}
