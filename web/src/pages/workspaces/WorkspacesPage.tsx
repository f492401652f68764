import { useEffect, useMemo, useRef, useState } from 'react';
import type { WorkspaceRecord } from '@vemo/norvane-api';
import { userMessage } from '../../cloud/userMessage';
import { ContractReviewDialog } from '../../features/documents/contract/ContractReviewDialog';
import { NewDocumentDialog, newDocumentCalls } from '../../features/documents/NewDocumentDialog';
import type { DocumentPick } from '../../features/documents/newDocumentFilters';
import { useSessionServices } from '../../features/session/sessionServices';
import { KIND_LABELS, filtered, workspaceOf, type Workspace } from '../../features/workspaces/workspaceModel';
import { createWorkspacesStore } from '../../features/workspaces/workspacesStore';
import type { PageProps } from '../../frame/pageProps';
import { newUuid } from '../../platform/newUuid';
import { useStore } from '../../shared/store';
import { toast } from '../../shared/toast';
import { NewWorkspaceDialog } from './NewWorkspaceDialog';
import { WorkspaceSideList } from './WorkspaceSideList';
import { WorkspacesOverview } from './WorkspacesOverview';
import { WorkspaceView } from './WorkspaceView';

interface Opened {
  id: string;
  /** The document started from the new-document action, opened on the docs tab. */
  documentId: string | null;
  /** Moves on every opening, so that opening the same workspace again starts it afresh. */
  n: number;
}

/** 工作区: the side list, the overview, one opened workspace, and the frame's focus and action signals. */
export function WorkspacesPage({ title, frame }: PageProps) {
  const { api } = useSessionServices();
  const [store] = useState(() =>
    createWorkspacesStore({ list: () => api.main.workspaces.list({ current: 1, pageSize: 100 }), listReviews: () => api.main.contractReviews.list() }),
  );
  const state = useStore(store.state, (s) => s);
  const focus = useStore(frame.state, (s) => s.signals.workspaceFocus);
  const action = useStore(frame.state, (s) => s.signals.workspaceAction);
  const cases = useStore(frame.snapshot.state, (s) => s.snapshot.cases);
  const [opened, setOpened] = useState<Opened | null>(null);
  const [creating, setCreating] = useState(false);
  const [reviewing, setReviewing] = useState(false);
  const [drafting, setDrafting] = useState(false);
  const handledFocus = useRef(-1);

  useEffect(() => {
    void store.load();
  }, [store]);

  const open = (id: string, documentId: string | null = null) => setOpened((current) => ({ id, documentId, n: (current?.n ?? 0) + 1 }));

  useEffect(() => {
    if (focus.value && focus.n !== handledFocus.current) {
      handledFocus.current = focus.n;
      open(focus.value);
    }
  }, [focus]);

  useEffect(() => {
    if (!action.value) return;
    if (action.value === 'new-review') setReviewing(true);
    else setDrafting(true);
    frame.consumeSignal('workspaceAction');
  }, [action, frame]);

  const attachCases = useMemo(
    () => cases.filter((item) => item.matterId).map((item) => ({ matterId: item.matterId, name: item.name, roleLabel: item.roleLabel })),
    [cases],
  );

  const created = (workspace: Workspace) => {
    setCreating(false);
    toast.success(`已创建${KIND_LABELS[workspace.kind as keyof typeof KIND_LABELS] ?? ''}工作区`);
    store.putFirst(workspace);
    open(workspace.id);
    void store.load();
  };

  const reviewCreated = async (workspace: WorkspaceRecord) => {
    setReviewing(false);
    await store.load();
    open(workspace.id);
  };

  // A document without a case: a general workspace named after the pick, the document inside it.
  const draftWithoutCase = async (pick: DocumentPick) => {
    try {
      const workspace = workspaceOf(await api.main.workspaces.create({ title: pick.title.main, kind: 'general' }));
      const document = await api.main.documents.create({
        containerType: 'workspace',
        containerId: workspace.id,
        form: pick.form,
        stance: pick.stance,
        ...(pick.templateId ? { templateId: pick.templateId } : {}),
        title: pick.title.main,
        draft: { mode: 'ai' },
        idempotencyKey: newUuid(),
      });
      setDrafting(false);
      store.putFirst(workspace);
      open(workspace.id, document.document.id);
      toast.success('已开始起草，未归案的文书先放在工作区，随时可归入案件');
      void store.load();
    } catch (failure) {
      toast.error(userMessage(failure, '创建文书失败'));
    }
  };

  const shown = state.workspaces === null ? null : filtered(state.workspaces, state.filter);

  return (
    <>
      <WorkspaceSideList
        workspaces={shown}
        loading={state.loading}
        filter={state.filter}
        selectedId={opened?.id ?? null}
        onFilter={store.setFilter}
        onSelect={(workspace) => open(workspace.id)}
        onCreate={() => setCreating(true)}
      />
      {opened ? (
        <WorkspaceView
          key={`${opened.id}:${opened.n}`}
          api={api}
          workspaceId={opened.id}
          openDocumentId={opened.documentId}
          cases={attachCases}
          onBack={() => setOpened(null)}
          onListChanged={() => void store.load()}
          onDeleted={() => {
            setOpened(null);
            void store.load();
          }}
          onOpenCase={(matterId) => void frame.openCaseById(matterId)}
          onCasesChanged={() => void frame.snapshot.reload()}
          onOpenWorkspace={(id) => {
            void store.load();
            open(id);
          }}
        />
      ) : (
        <WorkspacesOverview
          title={title}
          workspaces={shown}
          loading={state.loading}
          error={state.error}
          reviews={state.reviews}
          reviewsError={state.reviewsError}
          onRefresh={() => void store.load()}
          onCreate={() => setCreating(true)}
          onStartReview={() => setReviewing(true)}
          onOpen={(id) => open(id)}
        />
      )}
      <NewWorkspaceDialog open={creating} workspaces={api.main.workspaces} onClose={() => setCreating(false)} onCreated={created} />
      <ContractReviewDialog open={reviewing} api={api.main} onClose={() => setReviewing(false)} onCreated={reviewCreated} />
      <NewDocumentDialog
        open={drafting}
        caseType={null}
        caseRole={null}
        causeCode={null}
        calls={newDocumentCalls(api.main)}
        onClose={() => setDrafting(false)}
        onPick={draftWithoutCase}
      />
    </>
  );
}
