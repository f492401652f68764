import { useEffect, useMemo, useRef, useState } from 'react';
import { Button, Tooltip, makeStyles, tokens } from '@fluentui/react-components';
import { X } from 'lucide-react';
import type { CloudApi } from '@vemo/norvane-api';
import { ChatStage } from '../../features/chat/ChatStage';
import { CaseHistoryMenu } from '../../features/chat/CaseHistoryMenu';
import { stageTitle, useChatPane } from '../../features/chat/useChatPane';
import type { MergedRow } from '../../features/materials/mergeRows';
import { useChatDictation } from '../../features/voice/useDictation';
import type { CaseTab } from '../../frame/navigation';
import type { ReferenceSet } from '../../shared/referenceSet';
import { useStore } from '../../shared/store';
import type { CaseController } from './caseController';
import type { CaseDerived } from './caseDerived';
import { DossierNav, type DossierChoice } from './DossierNav';
import { MaterialReader } from './MaterialReader';
import { ProgressPanel } from './ProgressPanel';
import { QuickActions } from './QuickActions';
import type { QuickTarget } from './quickActions';

const useStyles = makeStyles({
  bench: {
    display: 'grid',
    gridTemplateColumns: '240px minmax(0, 1fr) 260px',
    gap: tokens.spacingHorizontalL,
    height: 'calc(100vh - 180px)',
    minHeight: '420px',
    position: 'relative',
    '@media (max-width: 1100px)': { gridTemplateColumns: '200px minmax(0, 1fr)' },
  },
  chat: { minWidth: 0, minHeight: 0, border: `1px solid ${tokens.colorNeutralStroke2}`, borderRadius: tokens.borderRadiusLarge, overflow: 'hidden' },
  side: { display: 'flex', flexDirection: 'column', gap: tokens.spacingVerticalM, minWidth: 0, overflowY: 'auto', '@media (max-width: 1100px)': { display: 'none' } },
  sideTitle: { margin: 0, fontSize: tokens.fontSizeBase400, fontWeight: tokens.fontWeightSemibold },
  drawer: {
    position: 'absolute',
    top: 0,
    bottom: 0,
    right: 0,
    width: 'min(520px, 70%)',
    display: 'flex',
    flexDirection: 'column',
    gap: tokens.spacingVerticalS,
    padding: tokens.spacingHorizontalL,
    overflowY: 'auto',
    backgroundColor: tokens.colorNeutralBackground1,
    boxShadow: tokens.shadow28,
    borderRadius: tokens.borderRadiusLarge,
    zIndex: 2,
  },
  drawerHead: { display: 'flex', justifyContent: 'flex-end' },
});

export interface CaseWorkbenchProps {
  api: CloudApi;
  controller: CaseController;
  derived: CaseDerived;
  rows: MergedRow[];
  references: ReferenceSet;
  /** The page's ask signal: each increase opens a new conversation in the case chat. */
  ask: number;
  /** Leaves the AI mode onto a tab. */
  onOpenTab: (tab: CaseTab) => void;
}

/** 问本案 AI: the dossier, the case chat and the function area; a chosen material opens in a drawer. */
export function CaseWorkbench({ api, controller, derived, rows, references, ask, onOpenTab }: CaseWorkbenchProps) {
  const styles = useStyles();
  const item = useStore(controller.state, (s) => s.item);
  const bundle = useStore(controller.state, (s) => s.bundle);
  const cloudMaterials = useStore(controller.materials.state, (s) => s.materials);
  const materials = useMemo(
    () => cloudMaterials.map((m) => ({ fileId: m.fileId, title: m.title || m.filename, category: m.category })),
    [cloudMaterials],
  );
  const { pane, newDraft, open, learn } = useChatPane();
  // The value at mount is the ask that opened the workbench: its new conversation is the first pane.
  const askSeen = useRef(ask);
  useEffect(() => {
    if (ask <= askSeen.current) return;
    askSeen.current = ask;
    newDraft();
  }, [ask, newDraft]);
  const [selected, setSelected] = useState<MergedRow | null>(null);
  const [preset, setPreset] = useState({ n: 0, text: '' });
  const drawer = useRef<HTMLDivElement>(null);
  const nav = useRef<HTMLDivElement>(null);
  const current = selected ? (rows.find((row) => row.key === selected.key) ?? selected) : null;

  useEffect(() => {
    if (!selected) return;
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && setSelected(null);
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && !drawer.current?.contains(target) && !nav.current?.contains(target)) setSelected(null);
    };
    window.addEventListener('keydown', onKey);
    window.addEventListener('pointerdown', onPress);
    return () => {
      window.removeEventListener('keydown', onKey);
      window.removeEventListener('pointerdown', onPress);
    };
  }, [selected]);

  const choose = (choice: DossierChoice) => {
    if (choice.kind === 'group') onOpenTab(choice.key);
    else if (choice.kind === 'task') onOpenTab('tasks');
    else setSelected((now) => (now?.key === choice.row.key ? null : choice.row));
  };

  const quickAction = (target: QuickTarget) => {
    if (target.kind === 'ask') setPreset((last) => ({ n: last.n + 1, text: target.prompt }));
    else onOpenTab(target.kind === 'group' ? target.tab : 'overview');
  };

  return (
    <div className={styles.bench}>
      <div ref={nav}>
        <DossierNav
          rows={rows}
          pendingTasks={derived.pendingTasks}
          eventCount={bundle?.events.length ?? 0}
          selected={current}
          references={references}
          onChoose={choose}
        />
      </div>
      <div className={styles.chat}>
        <ChatStage
          key={pane.key}
          api={api}
          conversationId={pane.conversation?.id ?? null}
          caseId={controller.matterId}
          caseName={item.name}
          title={stageTitle(pane.conversation, item.name || '案件')}
          onConversation={(record) => learn(pane.key, record)}
          dictate={useChatDictation}
          references={references}
          materials={materials}
          preset={preset}
          historyMenu={
            controller.matterId && (
              <CaseHistoryMenu calls={api.ai.conversations} matterId={controller.matterId} activeId={pane.conversation?.id ?? null} onNew={newDraft} onOpen={open} />
            )
          }
        />
      </div>
      <aside className={styles.side} aria-label="功能区">
        <h3 className={styles.sideTitle}>功能区</h3>
        <QuickActions onChoose={quickAction} />
        <ProgressPanel track={derived.track} stageCode={derived.stageCode} bundle={bundle} />
      </aside>
      {current && (
        <div ref={drawer} className={styles.drawer} role="dialog" aria-label={`材料：${current.name}`}>
          <div className={styles.drawerHead}>
            <Tooltip content="关闭（Esc）" relationship="description">
              <Button appearance="subtle" icon={<X size={16} />} onClick={() => setSelected(null)}>
                关闭
              </Button>
            </Tooltip>
          </div>
          <MaterialReader row={current} main={api.main} controller={controller} />
        </div>
      )}
    </div>
  );
}
