import type { CaseItem, CaseSnapshotStore } from '../features/cases/caseListSnapshot';
import { createStore } from '../shared/store';
import type { ChatImport } from '../shared/chatImport';
import type { Target } from '../shared/targets';
import { createNavigation, type CaseTab, type RailView } from './navigation';
import { INITIAL_SIGNALS, consume, send, type ConsumedSignal, type FrameSignals } from './signals';

export const CASE_NOT_FOUND = '没有找到对应案件，可能已被删除或无权访问';
export const NO_PAGE_FOR_TARGET = '这条内容没有对应的页面';
export const PANE_ANIMATION_MS = 240;

export interface FrameState {
  paneCollapsed: boolean;
  paneAnimating: boolean;
  paletteOpen: boolean;
  settingsOpen: boolean;
  feedbackOpen: boolean;
  toolDrawer: { open: boolean; tool: string };
  signals: FrameSignals;
  focusedTaskId: string | null;
}

export const INITIAL_FRAME: FrameState = {
  paneCollapsed: false,
  paneAnimating: false,
  paletteOpen: false,
  settingsOpen: false,
  feedbackOpen: false,
  toolDrawer: { open: false, tool: 'fee' },
  signals: INITIAL_SIGNALS,
  focusedTaskId: null,
};

const RELOADING_VIEWS: ReadonlySet<RailView> = new Set<RailView>(['cases', 'workbench', 'schedule']);

export interface FrameDeps {
  snapshot: CaseSnapshotStore;
  warn: (text: string) => void;
  info: (text: string) => void;
}

/** The state of one signed-in frame and the ways the rail, palette, shortcuts and pages change it. */
export function createFrameController({ snapshot, warn, info }: FrameDeps) {
  const navigation = createNavigation();
  const state = createStore<FrameState>(INITIAL_FRAME);
  let paneTimer: ReturnType<typeof setTimeout> | undefined;

  const merge = (fields: Partial<FrameState>) => state.set((current) => ({ ...current, ...fields }));
  const signal = (change: (signals: FrameSignals) => FrameSignals) =>
    state.set((current) => ({ ...current, signals: change(current.signals) }));

  // An open case follows its row in every new snapshot.
  snapshot.state.subscribe(({ snapshot: next }) => {
    const open = navigation.get().openCase;
    const row = open && next.cases.find((item) => item.id === open.item.id);
    if (open && row && row !== open.item) navigation.set({ ...navigation.get(), openCase: { ...open, item: row } });
  });

  function navigate(view: RailView): void {
    navigation.set({ view, openCase: null });
    merge({ paneCollapsed: false, focusedTaskId: null });
    // Going to the workspaces by the rail shows them all; opening one focuses it right after.
    if (view === 'workspaces') signal((s) => ({ ...s, workspaceFocus: { ...s.workspaceFocus, value: null } }));
    if (RELOADING_VIEWS.has(view)) void snapshot.reload();
  }

  function openCaseRow(item: CaseItem, tab?: CaseTab, draftId?: string): void {
    navigation.set({ ...navigation.get(), openCase: { item, tab, draftId } });
  }

  async function findCase(matterId: string): Promise<CaseItem | undefined> {
    const find = () => snapshot.state.get().snapshot.cases.find((item) => item.id === matterId);
    const found = find();
    if (found) return found;
    await snapshot.reload();
    return find();
  }

  async function openCaseById(matterId: string, tab?: CaseTab, draftId?: string): Promise<void> {
    const item = await findCase(matterId);
    if (!item) {
      warn(CASE_NOT_FOUND);
      return;
    }
    navigation.set({ view: 'cases', openCase: { item, tab, draftId } });
  }

  const controller = {
    navigation,
    state,
    snapshot,
    navigate,
    openCaseRow,
    openCaseById,

    /** Where a notification, search hit or workbench entry leads; `kind` is the notification's own kind. */
    async openTarget(target: Target | null, kind?: string): Promise<void> {
      if (!target) {
        if (kind === 'daily_report') navigate('workbench');
        else info(NO_PAGE_FOR_TARGET);
        return;
      }
      if (target.kind === 'matter') return openCaseById(target.matterId, target.tab as CaseTab | undefined);
      if (target.kind === 'workspace') {
        navigate('workspaces');
        signal((s) => ({ ...s, workspaceFocus: send(s.workspaceFocus, target.workspaceId) }));
        return;
      }
      navigate('schedule');
      merge({ focusedTaskId: target.taskId });
    },

    /** Escape and the case page's back: the case closes onto the case list. */
    closeCase(): void {
      navigation.set({ view: 'cases', openCase: null });
    },

    /** The open case's item as the case page changed it (edit, folder link); another case is left alone. */
    caseUpdated(item: CaseItem): void {
      const current = navigation.get();
      if (current.openCase?.item.id === item.id) navigation.set({ ...current, openCase: { ...current.openCase, item } });
    },

    /** The open case was deleted: back to the list, loaded afresh. */
    caseRemoved(): void {
      navigation.set({ view: 'cases', openCase: null });
      void snapshot.reload();
    },

    newCase(): void {
      navigate('cases');
      signal((s) => ({ ...s, createCase: s.createCase + 1 }));
    },

    /** 升级为案件: the case list takes the chosen chat messages into a new case. */
    importChat(handOver: ChatImport): void {
      navigate('cases');
      signal((s) => ({ ...s, chatImport: send(s.chatImport, handOver) }));
    },

    openConversation(conversationId: string): void {
      navigate('chat');
      signal((s) => ({ ...s, conversation: send(s.conversation, conversationId) }));
    },

    /** The case list on the segment of this label. */
    openCaseSegment(label: string): void {
      navigate('cases');
      signal((s) => ({ ...s, segment: send(s.segment, label) }));
    },

    workspaceAction(action: 'new-doc' | 'new-review'): void {
      navigate('workspaces');
      signal((s) => ({ ...s, workspaceAction: send(s.workspaceAction, action) }));
    },

    openTool(tool: string): void {
      merge({ toolDrawer: { open: true, tool } });
    },

    consumeSignal(which: ConsumedSignal): void {
      signal((s) => consume(s, which));
    },

    togglePane(): void {
      merge({ paneCollapsed: !state.get().paneCollapsed, paneAnimating: true });
      clearTimeout(paneTimer);
      paneTimer = setTimeout(() => merge({ paneAnimating: false }), PANE_ANIMATION_MS);
    },

    setPalette(open: boolean): void {
      merge({ paletteOpen: open });
    },
    setSettings(open: boolean): void {
      merge({ settingsOpen: open });
    },
    setFeedback(open: boolean): void {
      merge({ feedbackOpen: open });
    },
    closeToolDrawer(): void {
      merge({ toolDrawer: { ...state.get().toolDrawer, open: false } });
    },

    dispose(): void {
      clearTimeout(paneTimer);
    },
  };
  return controller;
}

export type FrameController = ReturnType<typeof createFrameController>;
